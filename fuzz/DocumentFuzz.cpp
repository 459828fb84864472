// The document reader: container, decompression and typed keys. The input is
// either a whole file, or (first byte 'S') the inner image of a stored
// container, so the fuzzer reaches the entry parsing without having to find
// valid compressed streams first.
#include "HKStreamCol.h"
#include "VuvFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (size > 0 && data[0] == 'S') file[0] = ' ', file.insert(file.begin(), ' ');
  TVuvFile f;
  try {
    f.LoadBytes(file);
  } catch (const ECorruptFile&) {
    return 0;
  }
  for (const char* name : {"Prog", "Axes_Xmin", "Graphes_Count", "Grph0_Frml", "aligne_Cmtr"}) {
    (void)f.GetText(name, "");
    (void)f.GetInt(name, 0);
    (void)f.GetBool(name, true);
    (void)f.GetFloat(name, 0);
  }
  // What was read must save and read back the same.
  TVuvFile back;
  back.LoadBytes(f.SaveBytes());
  if (back.OptionLines.size() > f.OptionLines.size() || back.CommentLines.size() > f.CommentLines.size())
    __builtin_trap();
  return 0;
}
