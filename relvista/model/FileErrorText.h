#pragma once
// French reasons for failed file operations, in place of the system's English
// texts ("No space left on device" becomes "disque plein").
// TODO(merge): the suite's shared system error texts give the same reasons;
// this one stands in for them in the curve tool until they are shared.
#include <string>

namespace relvista {

// The reason for the system error number `err`; `writing` words a missing
// folder as such ("dossier introuvable") rather than a missing file.
std::string FrenchReasonForErrno(int err, bool writing = false);

// "Impossible de créer le fichier PATH (REASON) !"
std::string CannotCreateFileMessage(const std::string& path, int err);

} // namespace relvista
