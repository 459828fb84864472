#include "FileErrorText.h"

#include <cerrno>

namespace relvista {

std::string FrenchReasonForErrno(int err, bool writing) {
  switch (err) {
  case ENOENT: return writing ? "dossier introuvable" : "fichier introuvable";
  case ENOTDIR: return "dossier introuvable";
  case EACCES:
  case EPERM: return "permission refus\xC3\xA9" "e";
  case ENOSPC: return "disque plein";
  case EDQUOT: return "quota de disque d\xC3\xA9pass\xC3\xA9";
  case EROFS: return "support en lecture seule";
  case EISDIR: return "c'est un dossier";
  case ENAMETOOLONG: return "nom trop long";
  case EMFILE:
  case ENFILE: return "trop de fichiers ouverts";
  case EFBIG: return "fichier trop volumineux";
  case EBUSY:
  case ETXTBSY: return "fichier occup\xC3\xA9";
  case EEXIST: return "le fichier existe d\xC3\xA9j\xC3\xA0";
  case EIO: return "erreur d'entr\xC3\xA9" "e-sortie du disque";
  case 0: return "erreur inconnue";
  default: return "erreur syst\xC3\xA8me n\xC2\xB0 " + std::to_string(err);
  }
}

std::string CannotCreateFileMessage(const std::string& path, int err) {
  return "Impossible de cr\xC3\xA9" "er le fichier " + path + " (" + FrenchReasonForErrno(err, true) + ") !";
}

} // namespace relvista
