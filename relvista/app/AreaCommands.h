#pragma once
// The area commands of a plot window ("Aire&s"): inequality systems, Julia and
// Mandelbrot sets, level zones; their change, deletion, duplication and
// description; the painting of areas off the user-interface thread; and the
// composition of the areas into the window's picture layer.
#include "Colors.h"
#include "TsaisPrDyn.h"

#include <QImage>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class TForm1;

namespace relvista {
class GCAire;
class GCProcDyn;
class GCRepere;
} // namespace relvista

// "&Julia" and "&Mandelbrot" where a menu offers them (the sequence systems' menu).
void FillProcessItems(TForm1* window, QMenu* menu);
// The "Aire&s" menu of a plot window.
void FillAreasMenu(TForm1* window, QMenu* menu);

// The dialog's record filled from a process area, and taken back into it.
DynDefinition ProcessDefinition(const relvista::GCProcDyn& area);
void ApplyProcessDefinition(const DynDefinition& def, relvista::GCProcDyn& area);

// The commands.
bool DefineInequalitySystem(TForm1* window);
bool DefineProcess(TForm1* window, char kind); // 'J', 'M' or 'N'
bool ModifyArea(TForm1* window, const std::string& kinds);
void DeleteAreas(TForm1* window);
void DuplicateAreas(TForm1* window);
void DescribeAreas(TForm1* window);

// Paints areas of a window on worker threads while the window stays
// responsive; a progress dialog with a cancel button appears after half a
// second. False when the user cancelled (the areas keep their previous picture).
bool PaintAreas(TForm1* window, const std::vector<relvista::GCAire*>& areas);
// Whether areas are being painted: windows then show their last picture
// instead of redrawing (the painting threads read the shared formulas).
bool AreasPaintingNow();
// At each paint of a window showing areas: paints them again when the frame
// changed, recomposes them when only the background colour did.
void RefreshAreaLayer(TForm1& window, bool frameDirty);
// Asks for the window's areas to be painted again and composed, once the
// current event is handled.
void ScheduleAreaPainting(TForm1* window);
// Test hook: called with the progress dialog while a painting runs.
extern std::function<void(class QProgressDialog&)> OnAreaProgress;

// The picture layer: the background colour, the background picture (stretched
// over the surface or centred), then each visible area through its brush and
// its superposition mode, in list order.
QImage ComposeAreaLayer(QSize client, TColor background, const QImage& picture, bool stretch,
                        const std::vector<const relvista::GCAire*>& areas);
// The area's picture with its own colour replaced by its brush (hatching in
// the area's colour over the background).
QImage AreaScratch(const relvista::GCAire& area, TColor background);
// Copies `source` onto `target` at `at` with the raster operation of a
// superposition mode (0 "DstInvert" ... 12 "SrcPaint"); `pattern` is the brush colour.
void ApplySuperposition(QImage& target, const QImage& source, QPoint at, int mode, TColor pattern);
// New areas join the window, are painted at once and composed; a cancelled
// painting creates nothing (false): the areas leave the window again and it
// gets its previous mode back.
bool AddNewAreas(TForm1* window, std::vector<std::unique_ptr<relvista::GCAire>> areas);
// The areas read from a window file join the window, which shows them (painted at its next paint).
void AddReadAreas(TForm1* window, std::vector<std::shared_ptr<relvista::GCAire>>& areas);
// The zoom window's copies of a window's areas (new numbers), painted in its frame at its next paint.
void CopyAreasInto(TForm1& from, TForm1& to);
// Paints the areas for a picture made without window and puts their layer into
// `image`; false when there is none.
bool ExportAreaLayer(QImage& image, const relvista::GCRepere& frame,
                     const std::vector<std::shared_ptr<relvista::GCAire>>& areas);
// Composes the window's areas into its picture layer and repaints it.
void ComposeAreas(TForm1* window);
