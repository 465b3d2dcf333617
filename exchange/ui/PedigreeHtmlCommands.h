#pragma once

// Exchange > "Import HTML Pedigree": reads a pedigree page chosen by the user into the open data
// file, then shows every record in the main window's search.
void ImportPedigreeHtml();
