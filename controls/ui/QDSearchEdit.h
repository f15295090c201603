#pragma once
// An edit bound to a kind of lookup, with a magnifying-glass button. The module gives it no search
// behaviour of its own: its settings are only stored.

#include <QPointer>

#include "controls/QDQueryType.h"
#include "controls/ui/JvComboEdit.h"

class TQDSearchEdit : public TJvComboEdit {
    Q_OBJECT
public:
    explicit TQDSearchEdit(QWidget* parent = nullptr);

    TQDQueryType QueryType = qdqtNone;
    QPointer<QLineEdit> NameEdit;
    int UniqueId = 0;
    bool StopAfterQuery = true;
    bool StopAfterQueryEmptyReturn = true;
    bool ValidateOnExit = true;
    bool Consultando = false;
};
