#pragma once
// The free texts of a plot window: writing one at a click, the "&Textes"
// commands (modify, delete, duplicate, hide/show) and what the field codes of
// a text read from the window's curves.
#include "GCTexte.h"

#include <QPoint>
#include <QString>
#include <QStringList>

class TForm1;
class QMenu;

// A text's line in the text lists: number, position, template (or the true
// text " / " the false text when it has conditions).
QString TextListLine(const relvista::GCTexte& text);
// The field codes' access to the curves of the program.
relvista::TextLinks WindowTextLinks();
// Edits a text in the dialog "Texte à insérer" with the window's candidates;
// true when confirmed.
bool EditText(TForm1* window, relvista::GCTexte& text, bool free);
// The next text number of the program.
int NextTextNumber(TForm1* window);
// "&Ecrire": the next click writes a text.
void StartWriteText(TForm1* window);
// The click of the write tool: a new text at that pixel, added when its dialog is confirmed.
bool WriteTextAt(TForm1* window, QPoint pixel);
void ModifyTexts(TForm1* window);
void DeleteTexts(TForm1* window);
void DuplicateTexts(TForm1* window);
void HideShowTexts(TForm1* window);
// Fills the "&Textes" menu.
void FillTextMenu(TForm1* window, QMenu* menu);
