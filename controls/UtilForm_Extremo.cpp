#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>

#include "controls/UtilForm.h"
#include "framework/UtilDLL_Texto.h"

namespace {

// The widgets among a container's children, in the order of its child-control list.
QList<QWidget*> filhosDiretos(QWidget* container) {
    QList<QWidget*> out;
    for (QObject* o : container->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) out.append(w);
    return out;
}

// Tab order of a child: the "TabOrder" property when the form gives one, else its place among
// its siblings (the order a form's controls take when nobody reorders them).
int ordemTab(QWidget* w, const QList<QWidget*>& irmaos) {
    const QVariant declarada = w->property("TabOrder");
    return declarada.isValid() ? declarada.toInt() : static_cast<int>(irmaos.indexOf(w));
}

bool somenteLeitura(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    return false;
}

bool habilitadoProprio(const QWidget* w) {
    return w->parentWidget() ? w->isEnabledTo(w->parentWidget()) : w->isEnabled();
}

const QStringList& classesEdit() {
    static const QStringList c = {"TEDIT", "TBUTTONEDIT", "TCURRENCYEDIT", "TDATEEDIT", "TMASKEDIT"};
    return c;
}
const QStringList& classesOutras() {
    static const QStringList c = {"TCOMBOBOX", "TCHECKBOX", "TLISTVIEW", "TCHECKLISTBOX"};
    return c;
}

}  // namespace

QWidget* Get_ControleExtremo(QWidget* container, bool primeiro) {
    if (!container) return nullptr;
    try {
        const QList<QWidget*> filhos = filhosDiretos(container);
        QStringList chaves;
        for (int i = 0; i < filhos.size(); ++i) {
            QWidget* w = filhos[i];
            const QString chave = Alinha_Str(QString::number(ordemTab(w, filhos)), 5, false) +
                                  Alinha_Str(QString::number(i), 5, false);
            // A control of two listed classes is counted twice, with the same key.
            for (const QString& c : classesEdit())
                if (Eh_DaClasse(w, c) && !somenteLeitura(w) && habilitadoProprio(w)) chaves << chave;
            for (const QString& c : classesOutras())
                if (Eh_DaClasse(w, c) && habilitadoProprio(w)) chaves << chave;
        }
        if (chaves.isEmpty()) return nullptr;
        std::sort(chaves.begin(), chaves.end());
        const QString chave = primeiro ? chaves.first() : chaves.last();
        const int indice = chave.mid(5, 5).toInt();
        return filhos.value(indice);
    } catch (...) {
        return nullptr;
    }
}

bool Is_ControleExtremo(QWidget* controle, bool primeiro) {
    try {
        if (!controle || !controle->parentWidget()) return false;
        bool listado = false;
        for (const QString& c : classesEdit() + classesOutras()) listado |= Eh_DaClasse(controle, c);
        if (!listado) return false;
        return Get_ControleExtremo(controle->parentWidget(), primeiro) == controle;
    } catch (...) {
        return false;
    }
}
