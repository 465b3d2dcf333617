#pragma once

#include "core/ScreenPicture.h" // PictureFileFilter

#include <QString>

// The pictures of the print layouts: backgrounds and logos in app().imagesFolder, connector pictures
// in appDataFolder "Connectors/". Both are the user's writable copies, seeded from what ships with
// the program.

// The logo name that means no logo.
inline const QString kBlankLogo = QStringLiteral("Blank Logo.gif");

// Copies the shipped backgrounds, "Blank Logo.gif" and the connector pictures into the user's
// folders, creating them; a file already there is kept.
void SeedLayoutPictures();


// Copies a chosen picture into the images folder under its own file name and returns that name.
// A picture already in the folder is used as it is. When another file of that name is there, it is
// replaced only after the user agrees; declined or failed, the result is empty and nothing changes
// (a failure says its cause in a box).
QString CopyIntoImagesFolder(const QString& chosenPath);
