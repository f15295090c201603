/*
 * Answers each modal box according to one mode, held in a state that every function here shares.
 * Responder uses the mode set by SetModo, or derives one from the presenter when none is set. In
 * that mode it shows the real box, takes the box's default and logs it, or pops the next queued
 * Resposta. Answers given without the user go to the transcript, and a box with nothing queued
 * goes to the failure callback or raises an Exception. RegistrarApresentadores runs its body once,
 * at load or on first call, and routes the host's error box and the message box through Responder.
 */
#include "framework/PoliticaCaixas.h"

#include <deque>
#include <optional>

#include "framework/Apresentador.h"
#include "platform/dialogs/MsgVexoFarma.h"
#include "platform/host/dk_cmyf.h"

namespace PoliticaCaixas {
namespace {

// An empty modo means no mode was set, so ModoAtual derives one on every call.
struct Estado {
    std::optional<Modo> modo;
    std::deque<Resposta> roteiro;
    QList<Registro> transcricao;
    std::function<void(const QString&)> falha;
};

// The function-local static is built on first use and lives for the whole run, so tests keep their
// script and transcript between calls.
Estado& estado() {
    static Estado e;
    return e;
}

QString resumo(const Caixa& c) {
    return QStringLiteral("%1 \"%2\": %3").arg(NomeTipo(c.tipo), c.titulo, c.texto);
}

}  // namespace

Resposta Resposta::Valor(const QString& valor, std::function<void(const Caixa&)> aoChegar) {
    Resposta r;
    r.valor = valor;
    r.aoChegar = std::move(aoChegar);
    return r;
}

Resposta Resposta::Conduzir(std::function<void(QWidget*)> conduzir) {
    Resposta r;
    r.conduzir = std::move(conduzir);
    return r;
}

void SetModo(Modo modo) {
    RegistrarApresentadores();
    estado().modo = modo;
}

// For example, with no mode set and no presenter registered, this returns Desassistido.
Modo ModoAtual() {
    Estado& e = estado();
    if (e.modo) return *e.modo;
    const IApresentador* a = Apresentador();
    return a && a->Interativo() ? Modo::Interativo : Modo::Desassistido;
}

void Enfileirar(const Resposta& resposta) {
    estado().roteiro.push_back(resposta);
}
void LimparRoteiro() {
    estado().roteiro.clear();
}
int Pendentes() {
    return static_cast<int>(estado().roteiro.size());
}

QList<Registro> Transcricao() {
    return estado().transcricao;
}
void LimparTranscricao() {
    estado().transcricao.clear();
}

void SetFalha(std::function<void(const QString&)> falha) {
    estado().falha = std::move(falha);
}

QString Responder(const Caixa& caixa, const std::function<QString()>& mostrar) {
    RegistrarApresentadores();
    Estado& e = estado();
    switch (ModoAtual()) {
        case Modo::Interativo:
            return mostrar();
        case Modo::Desassistido:
            AddLogFile(QStringLiteral("CAIXA SEM USUARIO ") + resumo(caixa) +
                           QStringLiteral(" -> resposta padrão \"") + caixa.padrao + QLatin1Char('"'),
                       QStringLiteral("PoliticaCaixas"), QStringLiteral("Responder"));
            e.transcricao.append({caixa, caixa.padrao, false});
            return caixa.padrao;
        case Modo::Roteirizado:
            break;
    }
    // An empty script is recorded as unscripted with the default answer. With a failure callback
    // set, the run goes on with the default instead of throwing.
    if (e.roteiro.empty()) {
        e.transcricao.append({caixa, caixa.padrao, false});
        const QString msg = QStringLiteral("Caixa não roteirizada: ") + resumo(caixa);
        if (!e.falha) throw Exception(msg);
        e.falha(msg);
        return caixa.padrao;
    }
    // The answer is copied before pop_front, because the front element is destroyed by the pop.
    const Resposta r = e.roteiro.front();
    e.roteiro.pop_front();
    if (r.aoChegar) r.aoChegar(caixa);
    QString resposta = r.valor;
    // The driver is handed to the presenter before mostrar runs the modal box, so it can act once
    // the box is on screen. The box's own answer then replaces valor. Failures reported while
    // driving are dropped when no callback is set.
    if (r.conduzir) {
        if (IApresentador* a = Apresentador())
            a->Conduzir(r.conduzir, [](const QString& msg) {
                if (estado().falha) estado().falha(msg);
            });
        resposta = mostrar();
    }
    e.transcricao.append({caixa, resposta, true});
    return resposta;
}

QString NomeTipo(Tipo tipo) {
    switch (tipo) {
        case Tipo::Mensagem:
            return QStringLiteral("MENSAGEM");
        case Tipo::Aviso:
            return QStringLiteral("AVISO");
        case Tipo::Pergunta:
            return QStringLiteral("PERGUNTA");
        case Tipo::PerguntaProgramada:
            return QStringLiteral("PERGUNTA PROGRAMADA");
        case Tipo::MsgProgramada:
            return QStringLiteral("MENSAGEM PROGRAMADA");
        case Tipo::InputBox:
            return QStringLiteral("INPUTBOX");
        case Tipo::MensagemQD:
            return QStringLiteral("MENSAGEMQD");
        case Tipo::Erro:
            return QStringLiteral("ERRO");
        case Tipo::DialogoArquivo:
            return QStringLiteral("DIALOGO ARQUIVO");
        case Tipo::Visualizacao:
            return QStringLiteral("VISUALIZACAO");
    }
    return QString();
}

void RegistrarApresentadores() {
    // The flag makes repeated calls do nothing, so SetModo and Responder can call this each time.
    static bool feito = false;
    if (feito) return;
    feito = true;
    Host_SetApresentadorErro(
        [](const QString& tela, const QString& mensagem, const QString& local, const QString& classe) {
            // Icon 2 is the error code, and the empty default means an unattended error box
            // answers "".
            Caixa c{Tipo::Erro, tela, mensagem, QString(), 2};
            Responder(c, [&] {
                if (IApresentador* a = Apresentador()) a->Erro(tela, mensagem);
                return QString();
            });
        });
    MsgVexo_SetApresentador([](const QString& texto, int, const std::function<void()>& mostrar) {
        Responder(Caixa{Tipo::MensagemQD, QString(), texto, QString()}, [&] {
            mostrar();
            return QString();
        });
    });
}

namespace {
// The module's units only set up their globals at load: here, who presents boxes.
[[maybe_unused]] const bool registrado = (RegistrarApresentadores(), true);
}  // namespace

}  // namespace PoliticaCaixas
