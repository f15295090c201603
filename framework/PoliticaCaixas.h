#pragma once
// The one policy by which every modal box of the module is answered:
// - interactive: the real box is shown and the user answers;
// - scripted (tests): answers are queued beforehand and every box is written to a transcript; an
//   answer may instead drive the real box; a box nobody scripted is a failure at once;
// - unattended: the box goes to the host log with its text and its default answer is taken.
// The host library's error box and the maker's message box are routed here too.

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace PoliticaCaixas {

enum class Modo { Interativo, Roteirizado, Desassistido };

enum class Tipo {
    Mensagem,
    Aviso,
    Pergunta,
    PerguntaProgramada,
    MsgProgramada,
    InputBox,
    MensagemQD,
    Erro,
    DialogoArquivo,  // answers the chosen file name, "" when cancelled
    Visualizacao     // a report's preview window
};

struct Caixa {
    Tipo tipo = Tipo::Mensagem;
    QString titulo;
    QString texto;
    // Taken in unattended mode (and when the real box is closed some other way).
    QString padrao;
    // The message box's icon by the host's codes: 0 warning, 1 information, 2 error, -1 none.
    int icone = -1;
    // Which of the host's message functions showed it ("Mensagem", "Mensagem_Aplicacao"; "" others).
    QString origem{};
};

struct Registro {
    Caixa caixa;
    QString resposta;
    bool roteirizada = false;
};

struct Resposta {
    QString valor;
    // When set, the real box is shown and this receives it (once on screen) to drive it with keys
    // and clicks; the box's own answer is returned.
    std::function<void(QWidget* caixa)> conduzir;
    // Runs when the box is reached, before it is answered (tests look at the screen state there).
    std::function<void(const Caixa&)> aoChegar;

    static Resposta Valor(const QString& valor, std::function<void(const Caixa&)> aoChegar = {});
    static Resposta Conduzir(std::function<void(QWidget*)> conduzir);
};

void SetModo(Modo modo);
// Interactive when a display is there, unattended on the offscreen platform or without widgets.
Modo ModoAtual();

void Enfileirar(const Resposta& resposta);
void LimparRoteiro();
int Pendentes();

QList<Registro> Transcricao();
void LimparTranscricao();

// Called with a description when a scripted run meets a box nobody scripted (tests fail there);
// without one such a box raises an Exception.
void SetFalha(std::function<void(const QString&)> falha);

// Answers one box: `mostrar` builds the real box, runs it modally and returns its answer.
QString Responder(const Caixa& caixa, const std::function<QString()>& mostrar);

QString NomeTipo(Tipo tipo);

// Routes the host's error box and the maker's message box through the policy (done at load).
void RegistrarApresentadores();

}  // namespace PoliticaCaixas
