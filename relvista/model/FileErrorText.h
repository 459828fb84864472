#pragma once
// French reasons for failed file operations, in the model's own strings: the
// suite's shared system error texts, so that the curve tool words a full
// disk or a missing folder exactly as the other programs do.
#include <string>

namespace relvista {

// The reason for the system error number `err`; `writing` words a missing
// folder as such ("dossier introuvable") rather than a missing file.
std::string FrenchReasonForErrno(int err, bool writing = false);

// "Impossible de créer le fichier PATH (REASON) !"
std::string CannotCreateFileMessage(const std::string& path, int err);

} // namespace relvista
