#pragma once
// The error indicator of the function and line editors: a 16x16 picture
// chosen from a two-entry image list while the user types.
#include <QPixmap>
#include <QString>

// 0: the text is correct (a green tick); 1: it has an error (a red cross).
QPixmap editorIndicatorPicture(int index);
// The indicator's hint, as the program words it.
QString editorIndicatorHint();
