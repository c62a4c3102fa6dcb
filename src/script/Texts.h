#pragma once
// Fixed texts of the script engine, as the Shift-JIS bytes the engine shows them in.

// "ワークレジスタが一杯っす" (the work registers are full)
inline constexpr char kTextRegistersFull[] = "\x83\x8F\x81[\x83N\x83\x8C\x83W\x83X\x83^\x82\xAA\x88\xEA\x94t\x82\xC1\x82\xB7";
// "代入先が見つからないっす" (no assignment target found)
inline constexpr char kTextNoAssignTarget[] = "\x91\xE3\x93\xFC\x90\xE6\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE7\x82\xC8\x82\xA2\x82\xC1\x82\xB7";
// "読み込み失敗" (loading failed)
inline constexpr char kTextLoadFailed[] = "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94s";
// "謎のラベル" (mystery label)
inline constexpr char kTextUnknownLabel[] = "\x93\xE4\x82\xCC\x83\x89\x83x\x83\x8B";
// "%s に \n#%s　なんていうラベルねーぞｺﾞﾙｧ" (there is no label #name in file)
inline constexpr char kTextUnknownLabelFormat[] = "%s \x82\xC9 \n#%s\x81@\x82\xC8\x82\xF1\x82\xC4\x82\xA2\x82\xA4\x83\x89\x83x\x83\x8B\x82\xCB\x81[\x82\xBC\xBA\xDE\xD9\xA7";
// "謎のコマンド" (mystery command)
inline constexpr char kTextUnknownCommand[] = "\x93\xE4\x82\xCC\x83R\x83}\x83\x93\x83h";
// "%s の \n/%s ってなんすか？" (what is /name in file?)
inline constexpr char kTextUnknownCommandFormat[] = "%s \x82\xCC \n/%s \x82\xC1\x82\xC4\x82\xC8\x82\xF1\x82\xB7\x82\xA9\x81H";
// "未使用" (unused)
inline constexpr char kTextUnused[] = "\x96\xA2\x8Eg\x97p";
// "不明" (unknown)
inline constexpr char kTextUnknownOs[] = "\x95s\x96\xBE";
