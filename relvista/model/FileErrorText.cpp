#include "FileErrorText.h"

#include "SystemErrorText.h"

namespace relvista {

std::string FrenchReasonForErrno(int err, bool writing) {
  // The shared wording leaves "no error" empty; a message that names a
  // failure still needs a reason.
  const QString reason = frenchReasonForErrno(err, writing);
  return reason.isEmpty() ? std::string("erreur inconnue") : reason.toStdString();
}

std::string CannotCreateFileMessage(const std::string& path, int err) {
  return "Impossible de cr\xC3\xA9" "er le fichier " + path + " (" + FrenchReasonForErrno(err, true) + ") !";
}

} // namespace relvista
