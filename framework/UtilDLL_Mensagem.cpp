/*
 * Shows messages, the yes/no question and plain notices. Every box except the plain notice goes
 * through emMoldura. emMoldura takes down the processing dialog, writes the text to the host log
 * before and after, and lets input through while the box is up. It then puts back both the input
 * block and the processing dialog. The boxes are answered through PoliticaCaixas::Responder, whose
 * callback draws them with the registered presenter. Without a presenter, messages and notices
 * show nothing and Pergunta answers its default. The input block is kept in entradaBloqueada,
 * which Bloqueia_Entrada sets and Entrada_Bloqueada reads.
 */
#include "framework/UtilDLL_Mensagem.h"

#include "framework/Apresentador.h"
#include "framework/PoliticaCaixas.h"
#include "platform/dialogs/KTPPKGTaskDialogModal.h"
#include "platform/host/dk_cmyf.h"

using PoliticaCaixas::Caixa;
using PoliticaCaixas::Tipo;

namespace {

constexpr int kBufferProcessando = 256;

bool entradaBloqueada = false;

// The frame every box of this unit shares (processing dialog, log lines, input unblocked).
template <typename F>
QString emMoldura(const QString& texto, const QString& inicio, const QString& fim, const QString& metodo,
                  F caixa) {
    // Saving the dialog's text here lets Restaura reopen it as it was once the box closes.
    ProcessandoAfastado proc;
    proc.Afasta();
    // The state is read before input is unblocked, so blocking is restored only for callers that
    // had it blocked.
    const bool bloqueada = Entrada_Bloqueada();
    AddLogFile(inicio + texto, QStringLiteral("Mensagem"), metodo);
    QString resposta;
    // On an exception, the catch branch repeats the normal way out: the closing log line, the
    // block and the dialog are all restored, and then the exception goes on to the caller.
    try {
        Bloqueia_Entrada(false);
        resposta = caixa();
    } catch (...) {
        AddLogFile(fim + texto, QStringLiteral("Mensagem"), metodo);
        if (bloqueada) Bloqueia_Entrada(true);
        proc.Restaura();
        throw;
    }
    AddLogFile(fim + texto, QStringLiteral("Mensagem"), metodo);
    if (bloqueada) Bloqueia_Entrada(true);
    proc.Restaura();
    return resposta;
}

QString caixaMensagem(const QString& texto, int tipoIcone, const QString& titulo, const QString& nome) {
    return PoliticaCaixas::Responder(Caixa{Tipo::Mensagem, titulo, texto, QString(), tipoIcone, nome}, [&] {
        if (IApresentador* a = Apresentador()) a->Mensagem(tipoIcone, titulo, texto, nome);
        return QString();
    });
}

// Messages over the limit are not boxed: two plain notices instead.
void mensagemLimitada(const QString& texto, int limite, const QString& titulo, int tipoIcone,
                      bool aplicacao) {
    emMoldura(
        texto, QStringLiteral("INICIO MSG: "), QStringLiteral("FIM MSG: "), QStringLiteral("MENSAGEM"), [&] {
            // Over the limit, no box is shown. For example, 501 characters passed to Mensagem
            // (limit 500) give one notice naming 500, then a second notice with the text itself.
            if (texto.size() > limite) {
                Bloqueia_Entrada(false);
                Mostra_Aviso(
                    QStringLiteral("A Funçao mensagem localizada na utildll, esta recebendo mais de ") +
                    QString::number(limite) + QStringLiteral(" char"));
                Mostra_Aviso(texto);
                return QString();
            }
            // The name passed with the box ("Mensagem" or "Mensagem_Aplicacao") tells the policy
            // which kind of message it is answering.
            if (!aplicacao) return caixaMensagem(texto, tipoIcone, titulo, QStringLiteral("Mensagem"));
            // The application's own box gives the focus back where it was.
            const auto caixa = [&] {
                caixaMensagem(texto, tipoIcone, titulo, QStringLiteral("Mensagem_Aplicacao"));
            };
            if (IApresentador* a = Apresentador())
                a->PreservandoFoco(caixa);
            else
                caixa();
            return QString();
        });
}

}  // namespace

// Restaura reopens the dialog only when `estava` was set here. The zeroed 256-byte buffer receives
// the dialog's current text from Comando_Processando before the dialog is closed.
void ProcessandoAfastado::Afasta() {
    estava = Exibindo_Processando() != 0;
    if (!estava) return;
    buffer = QByteArray(kBufferProcessando, '\0');
    Comando_Processando(buffer.data());
    Fechar_Processando();
}

void ProcessandoAfastado::Restaura() {
    if (!estava) return;
    // Clearing the flag makes a second Restaura do nothing.
    estava = false;
    Mostrar_Processando(0, buffer.constData(), 1);
}

// Codes 0 to 6 have a caption; only code 2 depends on `aplicacao`. Any other code gives an empty
// caption.
QString Titulo_Mensagem(int tipoTitulo, bool aplicacao) {
    switch (tipoTitulo) {
        case 0:
            return QStringLiteral("Atenção");
        case 1:
            return QStringLiteral("Ocorreu uma excessão no Banco de Dados");
        case 2:
            return aplicacao ? QStringLiteral("Registro ja Cadastrado")
                             : QStringLiteral("Registro já Cadastrado/Lançado");
        case 3:
            return QStringLiteral("Registro não localizado");
        case 4:
            return QStringLiteral("Processo Thread Cancelado OK");
        case 5:
            return QStringLiteral("Informação sobre versão");
        case 6:
            return QStringLiteral("Informação");
        default:
            return QString();
    }
}

char Pergunta(const QString& texto, const QString& titulo, bool padraoSim) {
    const QString r = emMoldura(
        texto, QStringLiteral("INICIO PERGUNTA: "), QStringLiteral("FIM PERGUNTA: "),
        QStringLiteral("PERGUNTA"), [&] {
            // The default answer goes to the policy as "S" or "N", so an automatic answer can fall
            // back on it.
            Caixa c{Tipo::Pergunta, titulo, texto, padraoSim ? QStringLiteral("S") : QStringLiteral("N")};
            return PoliticaCaixas::Responder(c, [&] {
                IApresentador* a = Apresentador();
                // With no presenter, the question answers its default.
                const bool sim = a ? a->Pergunta(titulo, texto, padraoSim) : padraoSim;
                return sim ? QStringLiteral("S") : QStringLiteral("N");
            });
        });
    // Only the first letter counts, in any case: "sim" gives 'S', while "" or "x" gives 'N'.
    return r.startsWith(QLatin1Char('S'), Qt::CaseInsensitive) ? 'S' : 'N';
}

void Mensagem(int, const QString& texto, int tipoIcone, int tipoTitulo) {
    // The first argument is dropped. Messages use the standard wording and the 500-character
    // limit.
    mensagemLimitada(texto, 500, Titulo_Mensagem(tipoTitulo), tipoIcone, false);
}

void Mensagem_Aplicacao(const QString& texto, int tipoIcone, int tipoTitulo) {
    // The application's box allows up to 1000 characters and uses the application wording for kind
    // 2.
    mensagemLimitada(texto, 1000, Titulo_Mensagem(tipoTitulo, true), tipoIcone, true);
}

void Mensagem_Titulo(const QString& texto, int tipoIcone, const QString& titulo) {
    mensagemLimitada(texto, 500, titulo, tipoIcone, true);
}

void Mostra_Aviso(const QString& texto) {
    PoliticaCaixas::Responder(Caixa{Tipo::Aviso, QString(), texto, QString()}, [&] {
        if (IApresentador* a = Apresentador()) a->Aviso(texto);
        return QString();
    });
}

// The flag is set even without a presenter, so Entrada_Bloqueada always reports the last request.
void Bloqueia_Entrada(bool bloquear) {
    entradaBloqueada = bloquear;
    if (IApresentador* a = Apresentador()) a->BloquearEntrada(bloquear);
}

bool Entrada_Bloqueada() {
    return entradaBloqueada;
}
