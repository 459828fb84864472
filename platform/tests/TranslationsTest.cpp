// Qt's standard texts come out in French once the catalogue is installed,
// and leave again with it.
#include "Translations.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {
// Looks a text up in the given context, the same lookup Qt's own widgets use for their texts.
QString tr(const char* context, const char* text) {
  return QCoreApplication::translate(context, text);
}
} // namespace

TEST(Translations, StandardButtonsAndDialogsSpeakFrench) {
  // Before installation the source text comes back unchanged, which confirms the test starts
  // without French.
  ASSERT_EQ(tr("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
  QTranslator* t = installFrenchTranslations(*QCoreApplication::instance());
  ASSERT_NE(t, nullptr) << "Qt's French catalogue (qt6-translations-l10n) is not installed";
  // The translator is parented to the application, which therefore owns it.
  EXPECT_EQ(t->parent(), QCoreApplication::instance());
  EXPECT_EQ(tr("QPlatformTheme", "&Yes"), QStringLiteral("&Oui"));
  EXPECT_EQ(tr("QPlatformTheme", "&No"), QStringLiteral("&Non"));
  EXPECT_EQ(tr("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
  EXPECT_NE(tr("QColorDialog", "Select Color"), QStringLiteral("Select Color"));
  // Removing the translator before deleting it stops translate from consulting it, so the English
  // texts come back.
  QCoreApplication::removeTranslator(t);
  delete t;
  EXPECT_EQ(tr("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}
