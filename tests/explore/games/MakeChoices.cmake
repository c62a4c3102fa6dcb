# cmake -DCHOICES=N -DOUT=FILE -P MakeChoices.cmake writes the start script (UTF-8, LF ends) of a
# game of N choices in a row, each of two ways that meet again, every answer kept in a variable
# of its own: nothing ever merges, so the game has 2^N paths and about 3 x 2^(N+1) states (at
# every choice of every path its wait, the line of the way taken and the line where they meet).
set(text "; ${CHOICES} choices in a row, each answer kept: 2^${CHOICES} paths, none merging.\n")
string(APPEND text "/WAIT\n/CREATEMESWIN <MESWIN>\n/SETTEXTAREA <MESWIN> {20,20,780,120}\n/SETFONT <MESWIN> [22]\n")
foreach(n RANGE 1 ${CHOICES})
  math(EXPR east "${n} * 3 - 2")
  math(EXPR west "${n} * 3 - 1")
  math(EXPR met "${n} * 3")
  # Two digits, so that no variable's name begins another's.
  string(LENGTH "${n}" digits)
  set(var "c${n}")
  if(digits EQUAL 1)
    set(var "c0${n}")
  endif()
  string(APPEND text "#Q${n}\n"
    "/CREATEBUTTON <SEL_1> {0,0,560,40}\n${n}番目の東\n/DISPOFF <SEL_1>\n"
    "/CREATEBUTTON <SEL_2> {0,0,560,40}\n${n}番目の西\n/DISPOFF <SEL_2>\n"
    "/QUESTION [2]\n/SET '${var}' \"$answer\"\n/JUMP @E${n} [$answer==0]\n"
    "/MES [${west}]\n${n}番目の分かれ道を西へ。\n/MESWAIT\n/JUMP @M${n}\n"
    "#E${n}\n/MES [${east}]\n${n}番目の分かれ道を東へ。\n/MESWAIT\n"
    "#M${n}\n/MES [${met}]\n道はまたひとつになった。\n/MESWAIT\n")
endforeach()
string(APPEND text "/MES [1000]\n旅の終わり。\n/MESWAIT\n/END\n")
file(WRITE ${OUT} "${text}")
