#pragma once
#include <QList>
#include <QString>

class NkField;

// Number formats of amounts and quantities (",0.00;-,0.00"): only numeric
// fields carry them; other fields and missing ones are passed over. The
// dataset layer's fields keep a display format only, so an edit format has
// nowhere to go.
void FieldHassAyarla(const QList<NkField *> &fields, const QString &displayFormat);
