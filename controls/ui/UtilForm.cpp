/*
 * Treats widgets by a class-name string rather than by C++ type. Nome_Classe takes a declared
 * ClasseControle property, or else maps exact Qt classes and TXxx class names, and every other
 * helper switches on that name. Bloqueia_Form walks a form's controls and enables or disables
 * those in a lock table. It remembers which controls were already disabled and which had the
 * focus, and it marks the form through its HelpContext property, so repeating the same direction
 * does nothing. Habilita_Controle and Bloqueia_Controle flip one control between editable and
 * read-only, with matching colours and tab stops. Get_ControleExtremo sorts a container's entry
 * controls by tab order to pick the first or last.
 */
#include "controls/ui/UtilForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVariant>
#include <algorithm>

#include "framework/GenericException.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/Exception.h"

namespace {

// Dynamic property read by HelpContext; on a form it also carries the lock mark.
const char* const kPropHelp = "HelpContext";

// Focus recorded by Bloqueia_Form; QPointer, so it reads null once that control is destroyed.
QPointer<QWidget>& focoLembrado() {
    static QPointer<QWidget> f;
    return f;
}

// Classes of the platform's widgets by their exact Qt class.
const QHash<QString, QString>& classesQt() {
    // Exact class names only: a subclass of QLineEdit reports its own className and is not found
    // here.
    static const QHash<QString, QString> t = {
        {"QLineEdit", "TEDIT"},          {"QPlainTextEdit", "TMEMO"}, {"QTextEdit", "TMEMO"},
        {"QPushButton", "TBUTTON"},      {"QListWidget", "TLISTBOX"}, {"QTreeWidget", "TLISTVIEW"},
        {"QComboBox", "TCOMBOBOX"},      {"QCheckBox", "TCHECKBOX"},  {"QTabWidget", "TPAGECONTROL"},
        {"QTableWidget", "TSTRINGGRID"}, {"QLabel", "TLABEL"},        {"QToolButton", "TTOOLBUTTON"},
    };
    return t;
}

QString classeDoMeta(const QMetaObject* m) {
    const QString nome = QString::fromLatin1(m->className());
    if (auto it = classesQt().find(nome); it != classesQt().end()) return *it;
    // A class named T followed by an upper-case letter counts as itself in upper case, e.g.
    // TCurrencyEdit gives TCURRENCYEDIT, while Tab gives "".
    if (nome.startsWith(QLatin1Char('T')) && nome.size() > 1 && nome[1].isUpper()) return nome.toUpper();
    return QString();
}

// Rows of the lock table: focus recording, close buttons kept, colours.
struct Linha {
    // Remember this control as the focus when the form is locked while it has the focus.
    bool foco;
    // Skip a control whose object name contains FECHAR.
    bool fechar;
    // Swap the background colour when the caller asks for colours.
    bool cores;
};

// Only classes listed here are touched by Bloqueia_Form; the TTOOLBUTTON and TLABEL rows have
// every flag off, so those controls are only enabled or disabled.
const QHash<QString, Linha>& tabelaBloqueio() {
    static const QHash<QString, Linha> t = {
        {"TEDIT", {true, false, true}},         {"TBUTTONEDIT", {true, false, true}},
        {"TMEMO", {true, false, true}},         {"TMMBUTTON", {false, true, false}},
        {"TBUTTON", {true, true, false}},       {"TCHECKLISTBOX", {true, false, true}},
        {"TCURRENCYEDIT", {true, false, true}}, {"TJVVALIDATEEDIT", {true, false, true}},
        {"TDATEEDIT", {true, false, true}},     {"TMASKEDIT", {true, false, true}},
        {"TTOOLBUTTON", {false, false, false}}, {"TPAGECONTROL", {true, false, false}},
        {"TLISTVIEW", {true, false, true}},     {"TSTRINGGRID", {true, false, true}},
        {"TCHECKBOX", {true, false, true}},     {"TCOMBOBOX", {true, false, true}},
        {"TLISTBOX", {true, false, true}},      {"TLABEL", {false, false, false}},
        {"TPNGBUTTON", {false, true, false}},
    };
    return t;
}

// The controls of a form in the order they were created; the inner parts of a control (the
// button of a button edit, the list of a combo) are not the form's.
void controlesDe(QWidget* pai, QList<QWidget*>& out) {
    for (QObject* o : pai->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        out.append(w);
        const QString c = Nome_Classe(w);
        // Recurses only into children of unknown class, such as plain panels, and into
        // TPAGECONTROL, so a recognised control's inner widgets are never collected; separate
        // windows and their contents are skipped.
        if (c.isEmpty() || c == QLatin1String("TPAGECONTROL")) controlesDe(w, out);
    }
}

bool habilitadoProprio(const QWidget* w) {
    // Own enabled flag, ignoring ancestors: isEnabledTo on the direct parent checks only the
    // widget itself, so a control inside a disabled panel still counts as enabled.
    return w->parentWidget() ? w->isEnabledTo(w->parentWidget()) : w->isEnabled();
}

bool podeFocar(const QWidget* w) {
    // isEnabled here does include disabled ancestors, unlike habilitadoProprio.
    return w->isVisible() && w->isEnabled();
}

bool somenteLeitura(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return m->isReadOnly();
    if (auto* m = qobject_cast<const QTextEdit*>(w)) return m->isReadOnly();
    // Only the three text editors have a read-only mode; every other widget reads as editable.
    return false;
}

void setSomenteLeitura(QWidget* w, bool v) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(v);
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setReadOnly(v);
    if (auto* m = qobject_cast<QTextEdit*>(w)) m->setReadOnly(v);
}

void setTexto(QWidget* w, const QString& t) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(t);
    if (auto* m = qobject_cast<QTextEdit*>(w)) m->setPlainText(t);
}

void setFundo(QWidget* w, const QColor& cor) {
    QPalette p = w->palette();
    // Only the Base role changes, which is the background of entry fields; the Window colour
    // stays.
    p.setColor(QPalette::Base, cor);
    w->setPalette(p);
}

// Enabled fields take the application's Base colour, while locked ones take the Button colour or
// the parent's Window colour, so a read-only field blends into its panel.
QColor corJanela() {
    return QApplication::palette().color(QPalette::Base);
}
QColor corBotao() {
    return QApplication::palette().color(QPalette::Button);
}
QColor corDoPai(const QWidget* w) {
    return (w->parentWidget() ? w->parentWidget()->palette() : QApplication::palette())
        .color(QPalette::Window);
}

void setTabStop(QWidget* w, bool v) {
    // Off the tab chain but still focusable by a click.
    w->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

// An item index given as text: an integer of at least -1, else nothing.
void indicePorTexto(QComboBox* c, const QString& texto) {
    if (texto == QLatin1String("NOCHANGE")) return;
    bool ok = false;
    int n = texto.trimmed().toInt(&ok);
    // A non-number becomes -10 so it is dropped; e.g. " 2 " selects item 2, "-1" clears the
    // selection, and "x" changes nothing.
    if (!ok) n = -10;
    if (n >= -1) c->setCurrentIndex(n);
}

void focarListView(QTreeWidget* lv) {
    lv->setFocus();
    const int n = lv->topLevelItemCount();
    if (n == 0) return;
    // The list view's HelpContext property serves as the row to select; a value outside the rows
    // falls back to row 0.
    int linha = HelpContext(lv);
    if (linha < 0 || linha >= n) linha = 0;
    // The selection follows the focused row.
    lv->setCurrentItem(lv->topLevelItem(linha));
}

void focarNaLiberacao(QWidget* w) {
    const QString c = Nome_Classe(w);
    static const QStringList edits = {"TEDIT",         "TBUTTONEDIT",     "TMASKEDIT",
                                      "TCURRENCYEDIT", "TJVVALIDATEEDIT", "TDATEEDIT"};
    // Edits are focused only when writable, enabled and visible; list, combo and check boxes only
    // when enabled and visible. A list view also gets its row selected, and any other class,
    // buttons included, is not focused.
    if (edits.contains(c)) {
        if (!somenteLeitura(w) && w->isEnabled() && podeFocar(w)) w->setFocus();
    } else if (c == QLatin1String("TLISTBOX") || c == QLatin1String("TCOMBOBOX") ||
               c == QLatin1String("TCHECKBOX")) {
        if (w->isEnabled() && podeFocar(w)) w->setFocus();
    } else if (c == QLatin1String("TLISTVIEW")) {
        if (w->isEnabled() && podeFocar(w)) focarListView(static_cast<QTreeWidget*>(w));
    }
}

// The widgets among a container's children, in the order of its child-control list.
QList<QWidget*> filhosDiretos(QWidget* container) {
    QList<QWidget*> out;
    // One level only, unlike controlesDe, which recurses.
    for (QObject* o : container->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) out.append(w);
    return out;
}

// Tab order of a child: the "TabOrder" property when the form gives one, else its place among
// its siblings (the order a form's controls take when nobody reorders them).
int ordemTab(QWidget* w, const QList<QWidget*>& irmaos) {
    const QVariant declarada = w->property("TabOrder");
    // Declared orders and sibling positions share one scale, so a child declaring TabOrder 2 sorts
    // with the undeclared child at position 2.
    return declarada.isValid() ? declarada.toInt() : static_cast<int>(irmaos.indexOf(w));
}

const QStringList& classesEdit() {
    // These edit classes count only when writable, while classesOutras count whenever enabled;
    // TMEMO is in neither.
    static const QStringList c = {"TEDIT", "TBUTTONEDIT", "TCURRENCYEDIT", "TDATEEDIT", "TMASKEDIT"};
    return c;
}
const QStringList& classesOutras() {
    static const QStringList c = {"TCOMBOBOX", "TCHECKBOX", "TLISTVIEW", "TCHECKLISTBOX"};
    return c;
}

}  // namespace

int HelpContext(const QObject* obj) {
    // 0 for null or for an object without the property, since an invalid QVariant converts to 0.
    return obj ? obj->property(kPropHelp).toInt() : 0;
}

void SetHelpContext(QObject* obj, int valor) {
    if (obj) obj->setProperty(kPropHelp, valor);
}

QString Nome_Classe(const QObject* obj) {
    if (!obj) return QString();
    const QVariant declarada = obj->property(kPropClasseControle);
    // The declared name wins and is upper-cased, e.g. "TMaskEdit" gives TMASKEDIT.
    if (declarada.isValid()) return declarada.toString().toUpper();
    return classeDoMeta(obj->metaObject());
}

bool Eh_DaClasse(const QObject* obj, const QString& classe) {
    if (!obj) return false;
    if (Nome_Classe(obj) == classe) return true;
    // Walks up the meta-object chain, so a plain subclass of QLineEdit counts as TEDIT here though
    // Nome_Classe gives it "".
    for (const QMetaObject* m = obj->metaObject()->superClass(); m; m = m->superClass())
        if (classeDoMeta(m) == classe) return true;
    return false;
}

bool Nome_NaListaForm(const QString& nome, const QStringList& lista) {
    // Case-insensitive whole-name match; an empty list gives false.
    for (const QString& n : lista)
        if (n.toUpper() == nome.toUpper()) return true;
    return false;
}

bool Form_Liberado(const QWidget* form) {
    // True for any mark but kFormBloqueado, so a form never locked counts as released.
    return HelpContext(form) != kFormBloqueado;
}

QWidget* Foco_Lembrado() {
    return focoLembrado();
}

void Bloqueia_Form(QWidget* form, bool habilitar, QStringList& desabilitados, QWidget* foco,
                   bool incluirLabels, const QString& excecoes, bool cores, bool esquecerFoco) {
    if (!form) return;
    // Handles queued events before the controls change state, and again after the walk.
    QCoreApplication::processEvents();
    try {
        // Wrapped in commas so names match whole: ",ed1,ed2," contains ",ed1," but not ",ed,".
        const QString exc = excecoes.isEmpty() ? QString() : QLatin1Char(',') + excecoes + QLatin1Char(',');
        const int marca = habilitar ? kFormLiberado : kFormBloqueado;
        // Repeating a direction is a no-op; a second lock would otherwise list every control as
        // already disabled, and the next release would leave all of them off.
        if (HelpContext(form) == marca) return;
        SetHelpContext(form, marca);

        // Each lock starts the focus memory afresh; on release without an explicit foco, the
        // remembered control is focused unless esquecerFoco cleared it.
        if (esquecerFoco || !habilitar) focoLembrado() = nullptr;
        if (habilitar && !foco) foco = focoLembrado();
        // Filled on lock and read on release, so the caller must pass the same list to both calls.
        if (!habilitar) desabilitados.clear();

        // Taken before the walk: disabling the focused control moves Qt's focus along the chain.
        QWidget* focado = form->window()->focusWidget();
        QList<QWidget*> controles;
        controlesDe(form, controles);
        for (QWidget* w : controles) {
            const QString classe = Nome_Classe(w);
            const auto it = tabelaBloqueio().constFind(classe);
            if (it == tabelaBloqueio().constEnd()) continue;
            if (classe == QLatin1String("TLABEL") && !incluirLabels) continue;
            const Linha& l = *it;
            // Focus is recorded before the exception and FECHAR tests, so an excepted control can
            // still be the one refocused on release.
            if (l.foco && !habilitar && w == focado) focoLembrado() = w;
            if (!exc.isEmpty() && exc.contains(QLatin1Char(',') + w->objectName() + QLatin1Char(',')))
                continue;
            if (l.fechar && w->objectName().toUpper().contains(QLatin1String("FECHAR"))) continue;
            // Controls already disabled before the lock are listed by object name and, on release,
            // turned back off right after being enabled; controls sharing a name share that entry.
            if (!habilitar && !habilitadoProprio(w)) desabilitados.append(w->objectName());
            w->setEnabled(habilitar);
            if (habilitar && Nome_NaListaForm(w->objectName(), desabilitados)) w->setEnabled(false);
            if (l.cores && cores) setFundo(w, habilitar ? corJanela() : corBotao());
        }
        // foco is focused only if its class is one that focarNaLiberacao handles.
        if (habilitar && foco) focarNaLiberacao(foco);
    } catch (const Exception&) {
        // The mark is already set; controls after the failing one keep their state.
    }
    QCoreApplication::processEvents();
}

void Foca_Controle(QWidget* controle) {
    if (!controle) return;
    static const QStringList classes = {
        "TCURRENCYEDIT",      "TEDIT",        "TBUTTONEDIT",     "TMASKEDIT",
        "TDATEEDIT",          "TLISTVIEW",    "TCOMBOBOX",       "TCHECKBOX",
        "TCHECKLISTBOX",      "TMEMO",        "TLISTBOX",        "TBUTTON",
        "TDXTREELIST",        "TDXDBGRID",    "TJVVALIDATEEDIT", "TQDDATEEDIT",
        "TQDCHECKEDCOMBOBOX", "TQDSEARCHEDIT"};
    // Only the listed classes are focused, and only when visible and enabled; any other control is
    // left as it is.
    if (classes.contains(Nome_Classe(controle)) && podeFocar(controle)) controle->setFocus();
}

// With somente true, edits stay enabled but become read-only, leave the tab chain and take the
// parent's colour, while combo, check box and label are disabled. helpContext -1 and texto
// NOCHANGE leave those untouched; for a combo, texto is an item index.
void Habilita_Controle(QWidget* controle, bool somente, int helpContext, const QString& texto) {
    if (!controle) return;
    const QString c = Nome_Classe(controle);
    static const QStringList edits = {"TEDIT",     "TBUTTONEDIT", "TCURRENCYEDIT",
                                      "TDATEEDIT", "TMEMO",       "TMASKEDIT"};
    if (edits.contains(c)) {
        setSomenteLeitura(controle, somente);
        setFundo(controle, somente ? corDoPai(controle) : corJanela());
        setTabStop(controle, !somente);
        if (helpContext != -1) SetHelpContext(controle, helpContext);
        // Text is cut to 255 characters.
        if (texto != QLatin1String("NOCHANGE")) setTexto(controle, texto.left(255));
    } else if (c == QLatin1String("TCOMBOBOX")) {
        controle->setEnabled(!somente);
        setFundo(controle, somente ? corDoPai(controle) : corJanela());
        indicePorTexto(static_cast<QComboBox*>(controle), texto);
    } else if (c == QLatin1String("TCHECKBOX") || c == QLatin1String("TLABEL")) {
        controle->setEnabled(!somente);
    } else if (c == QLatin1String("TCHECKLISTBOX")) {
        controle->setEnabled(!somente);
        // A read-only check-list box keeps whatever background it had.
        if (!somente) setFundo(controle, corJanela());
        setTabStop(controle, !somente);
        if (helpContext != -1) SetHelpContext(controle, helpContext);
    } else if (c == QLatin1String("TLISTVIEW")) {
        controle->setEnabled(!somente);
        setTabStop(controle, !somente);
        setFundo(controle, somente ? corBotao() : corJanela());
        if (helpContext != -1) SetHelpContext(controle, helpContext);
    }
}

// Same switch as Habilita_Controle, but with a separate text for each direction; for a check box,
// "1" checks it and any other text except NOCHANGE unchecks it.
void Bloqueia_Controle(QWidget* controle, bool bloquear, const QString& textoBloqueado,
                       const QString& textoLiberado) {
    // A failure of the toolkit reaches the caller as the suite's own.
    Protege_ComPrefixo(QString(), [&] {
        if (!controle) return;
        const QString c = Nome_Classe(controle);
        static const QStringList edits = {"TEDIT", "TBUTTONEDIT", "TDATEEDIT", "TCURRENCYEDIT"};
        if (edits.contains(c)) {
            setSomenteLeitura(controle, bloquear);
            setTabStop(controle, !bloquear);
            if (!bloquear) {
                setFundo(controle, corJanela());
                if (textoLiberado != QLatin1String("NOCHANGE")) setTexto(controle, textoLiberado);
            } else {
                setFundo(controle, corDoPai(controle));
                if (textoBloqueado != QLatin1String("NOCHANGE")) setTexto(controle, textoBloqueado);
            }
        } else if (c == QLatin1String("TCOMBOBOX")) {
            controle->setEnabled(!bloquear);
            setFundo(controle, bloquear ? corDoPai(controle) : corJanela());
            indicePorTexto(static_cast<QComboBox*>(controle), bloquear ? textoBloqueado : textoLiberado);
        } else if (c == QLatin1String("TCHECKBOX")) {
            auto* cb = static_cast<QCheckBox*>(controle);
            cb->setEnabled(!bloquear);
            if (!bloquear && textoLiberado != QLatin1String("NOCHANGE")) cb->setChecked(textoLiberado == "1");
            if (bloquear && textoBloqueado != QLatin1String("NOCHANGE"))
                cb->setChecked(textoBloqueado == "1");
        }
    });
}

bool Controle_Bloqueado(QWidget* controle) {
    if (!controle) return false;
    const QString c = Nome_Classe(controle);
    static const QStringList edits = {"TEDIT",     "TBUTTONEDIT", "TCURRENCYEDIT",
                                      "TDATEEDIT", "TMEMO",       "TMASKEDIT"};
    // The control's own flags: a control of a form not yet on screen is not blocked.
    if (edits.contains(c))
        return somenteLeitura(controle) || !habilitadoProprio(controle) || controle->isHidden();
    if (c == QLatin1String("TCOMBOBOX") || c == QLatin1String("TCHECKBOX"))
        return !habilitadoProprio(controle) || controle->isHidden();
    // Classes other than the edits, combo and check box always read as not blocked.
    return false;
}

// Each qualifying child gets a key of its tab order then its sibling index, each passed through
// Alinha_Str to width 5; sorting the keys orders the children, and the smallest or largest key
// names the result. A container with no qualifying child gives null.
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
        // Characters 5 to 9 hold the sibling index; filhos.value gives null for an index out of
        // range.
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
        // Only controls of the listed classes qualify; the answer then compares against the
        // parent's search, so the control must also pass its writable and enabled tests.
        for (const QString& c : classesEdit() + classesOutras()) listado |= Eh_DaClasse(controle, c);
        if (!listado) return false;
        return Get_ControleExtremo(controle->parentWidget(), primeiro) == controle;
    } catch (...) {
        return false;
    }
}
