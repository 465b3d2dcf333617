#pragma once

#include "core/Prompt.h"
#include "printing/DisplayOptions.h"

#include <QSqlRecord>
#include <QString>
#include <functional>
#include <optional>

// The print designer's state that the layout commands read and change.
struct LayoutDesignerState {
    bool printSaved = false;      // the layout shown has been stored (no closing offer)
    bool changedTemplate = false; // the layout shown was changed since it was chosen or stored
    // The positions text of the certificate page at the moment of saving; "" while no page is
    // connected.
    std::function<QString()> certificatePositions;

    QString positionsText() const { return certificatePositions ? certificatePositions() : QString(); }
};

// What a write did: whether it stored a row (and under which name, as typed), and whether the
// designer's layout list must be rebuilt (it then ends with its first entry selected and no layout
// applied).
struct LayoutWriteResult {
    bool wroteRow = false;
    QString storedName;
    bool rebuildList = false;
    bool cancelled = false; // the question was cancelled: nothing stored, the change kept
};

// Generation option indexes of generationChoice, with the designer's captions.
namespace Generations {
constexpr int Three = 0;      // "3"
constexpr int Four = 1;       // "4"
constexpr int Five = 2;       // "5"
constexpr int One = 3;        // "1"
constexpr int Individual = 4; // "0 (Individual)"
constexpr int Two = 5;        // "2"
} // namespace Generations

// One print layout, a row of table print. Colours are colour texts (printing/Colours.h); flags are
// 1 or 0; orientation 0 portrait, 1 landscape, 2 half page.
class PrintSettings {
public:
    QString name;
    int Orientation = 0;
    int Margin = 0;
    int titlefontSize = 0;
    QString TitleFontName;
    QString TitleFontColour;
    int titlefontitalic = 0;
    int titleFontBold = 0;
    int subjectfontSize = 0;
    QString subjectFontName;
    QString subjectFontColour;
    int subjectfontitalic = 0;
    int subjectFontBold = 0;
    double fontSize = 0;
    QString FontName;
    QString FontColour;
    int FontItalic = 0;
    int FontBold = 0;
    int wrapLength = 0; // 360 / fontSize rounded half to even; neither stored nor read
    int highlightChampions = 0;
    QString ChampionColour;
    int showBorder = 0;
    int whichgraphic = 0; // 0 the animal's picture, 1 the logo, 2 none
    int showShadow = 0;
    double picsize = 0;
    QString LineColour;   // the connector style name
    int picLeft = 0;
    int picTop = 0;
    QString background;
    QString logo;
    double logoSize = 0;
    int generationChoice = 0;
    QString FieldChoices;
    QString objectPositions;
    QString fieldOrder;

    // Sets wrapLength from fontSize (0 for a size of 0).
    void computeWrapLength();

    bool operator==(const PrintSettings&) const = default;

    // Stores the record under an existing name, asking first when ask is set (AskToSaveLayout; a
    // built-in's changes, with no name, then go through saveAs). A name without a row (deleted
    // meanwhile) is stored as a new row named "Custom". Failures are logged, not shown.
    LayoutWriteResult save(bool ask, const QString& name, LayoutDesignerState& designer) const;
    // What Yes to AskToSaveLayout does: stored under the name, or as a new layout when it has none.
    LayoutWriteResult storeChanges(const QString& name, LayoutDesignerState& designer) const;
    // Stores the record as a new row, asking for the name when it is empty and again while the name
    // is taken. Failures are logged, not shown.
    LayoutWriteResult saveAs(const QString& name, LayoutDesignerState& designer) const;

    // A stored row read back; the columns older files may leave Null take their defaults
    // (background, logo and championColour empty, logoSize 100, highlightChampions 0, fieldOrder
    // "123456789"). nullopt when no row has that name (as typed; letter case ignored).
    static std::optional<PrintSettings> load(const QString& name);
    static PrintSettings fromRecord(const QSqlRecord& row);

private:
    LayoutWriteResult saveAsOrThrow(QString name, LayoutDesignerState& designer) const;
    void insertRow(const QString& storedName, const QString& positions) const;
    void updateRow(const QString& name, const QString& positions) const;
};

// "Save Layout": whether to store the designer's changed layout of that name ("" for a built-in,
// which would become a new layout). Yes, No or Cancel.
Prompt::Answer AskToSaveLayout(const QString& name);

// The names of the stored layouts as the layout list shows them (apostrophes restored), in row order.
QStringList StoredLayoutNames();

// Removes the stored layout of that name, asking first unless noPrompt. After Deleted (also when no
// row had the name) the layout list must be rebuilt. Failures are logged, not shown.
enum class LayoutDeletion { Declined, Deleted, Failed };
LayoutDeletion DeleteLayout(const QString& layoutName, bool noPrompt);

// The designer's File menu commands. layoutName is what the designer's getLayoutName gives: the
// selected stored layout, or "" for a built-in or none.
LayoutWriteResult SaveLayoutCommand(const PrintSettings& settings, const QString& layoutName,
                                    LayoutDesignerState& designer);
LayoutWriteResult SaveLayoutAsCommand(const PrintSettings& settings, LayoutDesignerState& designer);
// Stores the record under a new name and removes the old row, but only once the new row exists.
LayoutWriteResult RenameLayoutCommand(const PrintSettings& settings, const QString& layoutName,
                                      LayoutDesignerState& designer);
// Returns whether the layout list must be rebuilt.
bool DeleteLayoutCommand(const QString& layoutName, LayoutDesignerState& designer);
