#pragma once
// The area commands of a plot window ("Aire&s"): inequality systems, Julia and
// Mandelbrot sets, level zones; their change, deletion, duplication and
// description; and the composition of the areas into the window's picture layer.
class QMenu;
class TForm1;

// "&Julia" and "&Mandelbrot" where a menu offers them (the sequence systems' menu).
void FillProcessItems(TForm1* window, QMenu* menu);
