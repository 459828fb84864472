#pragma once
// The view tool bar's pictures, drawn here at run time so that the program
// carries no image files.
#include <QIcon>

enum class ToolIcon {
  ResetView,
  ZoomBox,
  ZoomIn,
  ZoomOut,
  PreviousZoom,
  Orthonormal,
  MoveXY,
  MoveX,
  MoveY,
  UnitXY,
  UnitX,
  UnitY,
  InsertFonction,
  InsertDroite,
  CopyImage,
  ExportImage,
  ExportPdf,
  SaveAs,
  Print,
};

QIcon toolIcon(ToolIcon which);
