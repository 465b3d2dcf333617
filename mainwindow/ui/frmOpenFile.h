#pragma once

#include "core/ui/Form.h"
#include "mainwindow/StartScreen.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVector>
#include <functional>

// The start screen: opens the command-line file or the default file at start-up, else lists the
// data files of the data folder as tiles, one click opening a file. Its menus manage the files.
class frmOpenFile : public Form<QMainWindow, frmOpenFile> {
    Q_OBJECT
public:
    frmOpenFile();

    // Loads and shows the start screen. Its load may open a file and close the screen again, in
    // which case nothing is shown.
    static void ShowScreen();

    // Window state kept for the whole run: it survives the window being closed and shown again.
    static inline bool commandHandled = false;  // the command line is handled once per run
    static inline QString defaultDatabase;       // the path to open at start-up, as last read or set
    static inline int selectedTile = 0;          // the tile last pressed with any mouse button
    static inline QStringList tips;
    static inline int currentTip = 0;            // from 1; 0 while no tip shows
    // The tips file (empty: the one shipped with the program).
    static inline QString tipsPath;

    QPushButton* cmdCreateNewDatabase;
    QPushButton* cmdBrowse;
    QGroupBox* fmeLinks;
    // The four controls of each tile, index k for tile k; index 0 holds the hidden templates.
    QVector<QLabel*> imgFolder;
    QVector<QLabel*> lblFolder;
    QVector<QLabel*> lblRecords;
    QVector<QLabel*> lblModified;
    QLabel* lblFileDisplayMessage;
    // Beyond the normal width, in view only when a newer version widens the window: the logo, the
    // program information, the notice and the download link with its picture.
    QLabel* imglogo;
    QLabel* lblInfo;
    QLabel* lblUpdate;
    QLabel* Image1;
    QLabel* lblLink;
    QPushButton* cmdUpdate;
    QVector<QPixmap> imglstIcons; // pictures 1..18; 0 unused

    QMenu* mnuDatabase;
    QMenu* mnuView;
    QMenu* options; // the tiles' pop-up menu
    QAction* mnuOpen;
    QAction* mnuClose;
    QAction* mnuDelete;
    QAction* mnuRename;
    QAction* mnuDefault;
    QAction* mnuRemove;
    QAction* mnuCreateNew;
    QAction* mnuRestore;
    QAction* mnuRestoreArchive;
    QAction* mnuUserFiles;
    QAction* mnuAllFiles;

    // The message line (tips, progress, the integrity check); shows at once.
    void ShowMessage(const QString& text);

    // Rebuilds the tiles of the current view; asks to create a data file when the data folder has none.
    void LoadFiles();
    // Makes one tile per data file of folder, numbered on from the tiles already there; gives their number.
    int findFilenames(const QString& folder);
    // Removes every tile (the templates stay).
    void clearFileList();
    int tileCount() const { return int(imgFolder.size()) - 1; }
    // The full path of tile k; empty when there is no such tile.
    QString tilePath(int k) const;

    // Opens the command-line file once per run; true when it opened and the window closed.
    bool LaunchCommand();
    bool LoadTips(const QString& path);
    void ChooseRandomTip();
    void DisplayCurrentTip();
    // Forgets the file to open at start-up; silent when none is stored.
    void RemoveDefault();

    void imgFolder_Click(int k);
    void MouseClick(int k, Qt::MouseButton button);
    void cmdBrowse_Click();
    void FindDatabaseFile();
    void cmdCreateNewDatabase_Click();

    // The program's version, the platform and the user logged in, the maker's web site and support address.
    static QString getMainInfo();
    // The quiet version check's outcome: the notice for the version file's text, or nothing.
    void ShowUpdateNotice(const QString& versionFileText);
    void lblLink_Click();
    void cmdUpdate_Click();

    void mnuOpen_Click();
    void mnuClose_Click();
    void mnuDelete_Click();
    void mnuRename_Click();
    void mnuDefault_Click();
    void mnuRemove_Click();
    void mnuCreateNew_Click();
    void mnuRestore_Click();
    void mnuRestoreArchive_Click();
    void mnuUserFiles_Click();
    void mnuAllFiles_Click();

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* makeTemplate(const QString& name, int left, int top, int width, int height);
    void addTile(int k, const DataFileTile& tile);
    void placeTileControl(QLabel* control, int k, QLabel* templateControl);
    int tileOf(QObject* control) const;
    // A key pressed on tile k's picture: true when it was the tile's (open, menu, move to a neighbour).
    bool tileKey(int k, QKeyEvent* key);
    void highlightTile(int k);
    void clearHighlight();
    void setTileCursor(int k, Qt::CursorShape shape);
    // After a successful open: the main window loads afresh on the new file and this window closes.
    void handOver();
    // The controls that only come into view when a newer version widens the window.
    QList<QWidget*> beyondNormalWidth() const;
    bool openFile(const QString& path, const QString& errorTitle);

    QWidget* m_client;
    QString m_newVersion; // the version the notice offers
    QScrollArea* m_scroll;
    QWidget* m_tileArea;
};
