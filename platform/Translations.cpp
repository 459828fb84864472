/*
 * Installs Qt's French catalogue so that Qt's own dialogs and buttons speak French.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator* installFrenchTranslations(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_fr"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    // Deleted here when loading or installing fails.
    delete translator;
    return nullptr;
  }
  return translator;
}
