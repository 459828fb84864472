// The settings-file reader.
#include "IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IniFile ini({});
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  ini.parse(QString::fromUtf8(bytes));
  for (const QString& s : ini.sections())
    for (const QString& k : ini.keys(s)) (void)ini.readInteger(s, k, 0);
  // Written text reads back to the same sections.
  IniFile again({});
  again.parse(ini.text());
  if (again.sections().size() != ini.sections().size()) __builtin_trap();
  return 0;
}
