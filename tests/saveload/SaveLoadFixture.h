#pragma once
// The services' engine fixture with the snapshot slots created, a fixed local time, and helpers
// to read the parts of a snapshot.

#include <cstdint>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "services/SaveLoad.h"

class CSaveLoadTest : public CServicesTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the lines as the main script up to its first wait.
  void RunLines(std::initializer_list<const char*> lines);
  std::vector<uint8_t> Slot(int n) const;
  std::vector<uint8_t> ReadBytes(const std::string& path) const;
  void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) const;
  // Layers 1 to 50 as their records, for comparing whole layer states.
  std::vector<std::vector<uint8_t>> LayerRecords() const;
  std::vector<uint8_t> InputImage() const;
  std::vector<uint8_t> WorkImage() const;
  std::vector<uint8_t> StateBlock() const;
  // A picture with a pattern (so a restore that loses pixels shows), visible and opaque.
  void PatternPicture(int slot, int k, int w, int h, uint32_t seed);
};

std::string FieldString(const uint8_t* field, size_t size);
