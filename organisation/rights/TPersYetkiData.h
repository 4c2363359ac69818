#pragma once
#include <QString>

class QTreeWidgetItem;

// One node of the rights tree; the frame owns the records.
struct TPersYetkiData
{
    QString ParentKod;
    QString Kod;
    QTreeWidgetItem *Node = nullptr;
    bool Flag = false; // kept as given; nothing reads it
};
