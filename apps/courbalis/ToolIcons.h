#pragma once
// The tool bars' pictures, drawn here at run time so that the program
// carries no image files. Each icon has its own greyed picture for the
// disabled state, so that an enabled command always looks the more vivid.
#include <QIcon>
#include <QImage>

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
  New,
  Open,
  Save,
  Trace,              // a curve with its point circled
  PointsRemarquables, // a curve with its root and extremum marked
};

QIcon toolIcon(ToolIcon which);
// The disabled look of a picture: its grey levels, lightened and faded.
QImage disabledPicture(const QImage& picture);
