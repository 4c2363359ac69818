/*
 * Shows one field's text in a modal panel, choosing between an editable memo and an HTML view by
 * looking at the text itself. The memo works through a field binding that lives as long as the
 * call, so edits go back to the field once the window closes. The panel size is loaded before
 * showing and stored afterwards, but only when the grid has a GenelCmp.
 */
#include "grid/NkGridTextPanel.h"

#include "controls/NKFormHeader.h"
#include "controls/NkFieldBinding.h"
#include "controls/NkPanelWindow.h"
#include "core/db/NkField.h"
#include "grid/NKRXDBGrid.h"
#include "grid/NkNameValueFile.h"
#include "ui_NkGridTextPanel.h"

#include <optional>

namespace {

// Joins owner, grid and field names, for example "Form1_Grid1_ACIKLAMA.ini"; without an owner the
// name starts with the underscore. GenelCmp must not be null here.
QString sizeFileName(const TNKRXDBGrid &grid, const NkField &field)
{
    const QObject *owner = grid.DataSource() ? grid.DataSource()->parent() : nullptr;
    return grid.GenelCmp()->IniDizini() + (owner ? owner->objectName() : QString()) + u'_' + grid.objectName() + u'_'
           + field.FieldName() + QStringLiteral(".ini");
}

} // namespace

TNkGridTextPanel::TNkGridTextPanel(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TNkGridTextPanel>())
{
    ui->setupUi(this);
}

TNkGridTextPanel::~TNkGridTextPanel() = default;

void TNkGridTextPanel::ShowField(TNKRXDBGrid &grid, NkField &field)
{
    TNkGridTextPanel panel;
    const QString text = field.AsString();
    // Only the bare tag counts, in any letter case; "<html lang=...>" is shown in the memo as
    // plain text.
    const bool html = text.toLower().contains(u"<html>");
    std::unique_ptr<NkFieldBinding> binding;
    panel.ui->MemoBLOB->setVisible(!html);
    panel.ui->HtmlBLOB->setVisible(html);
    if (html) {
        panel.ui->HtmlBLOB->setHtml(text);
    } else {
        panel.ui->MemoBLOB->setReadOnly(field.ReadOnly || grid.ReadOnly());
        // The HTML view gets no binding, so it can never write to the field.
        binding = std::make_unique<NkFieldBinding>(panel.ui->MemoBLOB, grid.DataSource(), field.FieldName());
    }
    std::optional<NkNameValueFile> sizes;
    if (grid.GenelCmp()) {
        sizes.emplace(sizeFileName(grid, field));
        // The panel's designed size serves as default until a size has been stored.
        panel.resize(sizes->number(QStringLiteral("PANELBLOB_W"), panel.width()),
                     sizes->number(QStringLiteral("PANELBLOB_H"), panel.height()));
    }
    const TNkGridColumn *column = grid.ColumnOf(&field);
    NkPanelWindow window(&panel, column ? column->TitleCaption : field.DisplayLabel(), &grid);
    // the window is sized around the panel's kept size
    window.resize(panel.width(), panel.height() + window.Header()->sizeHint().height());
    connect(panel.ui->BtnTamam, &QPushButton::clicked, &window, &QDialog::accept);
    window.exec();
    // Runs however the window was closed, since the result of exec is not looked at.
    if (binding)
        binding->UpdateData();
    if (!sizes)
        return;
    sizes->setValue(QStringLiteral("PANELBLOB_W"), QString::number(panel.width()));
    sizes->setValue(QStringLiteral("PANELBLOB_H"), QString::number(panel.height()));
    try {
        sizes->save();
    } catch (const std::exception &) {
        // the size is only a convenience
    }
}
