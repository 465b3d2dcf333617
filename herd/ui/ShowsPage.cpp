#include "herd/ui/ShowsPage.h"

ShowsPage::ShowsPage(QWidget* parent) : TreePage(QStringLiteral("fmeShows"), Background::Window, parent)
{
    lstShows = NewListView(this, QStringLiteral("lstShows"));
}

void ShowsPage::LoadShows() {}
