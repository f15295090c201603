#pragma once
// Form helpers: freeze a whole form while a long step runs and release it afterwards, switch one
// control between editable and read-only, put the focus on a control, and find the first or last
// entry control of a panel. Controls are recognised by their class name (`Nome_Classe`), never by
// a common base class, as the screens were written for.

#include <QString>
#include <QStringList>

class QObject;
class QWidget;

// The form's help-context number doubles as its lock mark.
constexpr int kFormBloqueado = 55;
constexpr int kFormLiberado = 87;

int HelpContext(const QObject* obj);
void SetHelpContext(QObject* obj, int valor);

// Class name of a control in upper case as the screens know it ("TEDIT" for a line edit, "TMEMO",
// "TBUTTON", "TCURRENCYEDIT", ...); a subclass of a Qt widget is not its base class. A widget may
// name its class in the dynamic property kPropClasseControle (masked edits, check-list boxes, ...).
// "" for anything else.
inline constexpr char kPropClasseControle[] = "ClasseControle";
QString Nome_Classe(const QObject* obj);
// Class membership, subclasses included (used by the first/last entry control search).
bool Eh_DaClasse(const QObject* obj, const QString& classe);

void Bloqueia_Form(QWidget* form, bool habilitar, QStringList& desabilitados, QWidget* foco = nullptr,
                   bool incluirLabels = false, const QString& excecoes = QString(), bool cores = false,
                   bool esquecerFoco = false);
bool Nome_NaListaForm(const QString& nome, const QStringList& lista);
bool Form_Liberado(const QWidget* form);
// The control that had the focus when a form was last locked.
QWidget* Foco_Lembrado();

void Foca_Controle(QWidget* controle);
void Habilita_Controle(QWidget* controle, bool somenteLeitura, int helpContext = -1,
                       const QString& texto = QStringLiteral("NOCHANGE"));
void Bloqueia_Controle(QWidget* controle, bool bloquear, const QString& textoBloqueado,
                       const QString& textoLiberado);
bool Controle_Bloqueado(QWidget* controle);
QWidget* Get_ControleExtremo(QWidget* container, bool primeiro);
bool Is_ControleExtremo(QWidget* controle, bool primeiro);
