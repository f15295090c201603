/*
 * Wraps one PBM operator's shared library. The operator type picks the library and INI file from a
 * fixed table, and the library is loaded and its object created on the first command. Each command
 * is built as a parameter string, sent through QuorPBM_FormatTx and split into a list by
 * Explode_ParametrosPBM. Requests are encoded as Windows-1252, and the library's answer buffer is
 * handed back to QuorPBM_DllStrFree after decoding. When the INI has Debug=SIM, every request and
 * answer is kept in a trace list that is rewritten to a file after each exchange.
 */
#include "payments/uclass_pbmconnect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <array>
#include <cstring>

#include "framework/BibliotecaDinamica.h"
#include "framework/ConversaoEstrita.h"
#include "framework/IniFile.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "payments/uClassPBM_OrizonJSON.h"
#include "payments/util_pbmconnect.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"

namespace {

struct TProgramaPBM {
    // Library base name with no extension; arquivoPrograma adds ".so".
    const char* biblioteca;
    const char* ini;
    // Label written at the start of each trace line.
    const char* rotulo;
};

// By operator type; type 5 is Orizon in web-service mode and PrevSaude otherwise.
constexpr std::array<TProgramaPBM, 7> kProgramas = {{
    {"QuorPbm_FPopular", "fpopular.ini", "FPOPULAR"},
    {"QuorPbm_Vidalink", "vidalink.ini", "VIDALINK"},
    {"QuorPbm_Novartis", "novartis.ini", "NOVARTIS"},
    {"QuorPbm_EPharma", "e_pharma.ini", "E-PHARMA"},
    {"QuorPbm_FuncCard", "func_card.ini", "FUNCCARD"},
    {"QuorPbm_PrevSaude", "prevsaude.ini", "PREVSAUDE"},
    {"QuorPbm_Pharmalink", "pharmalink.ini", "PHARMALINK"},
}};
// Index of the PrevSaude row, which switches to the Orizon library when orizonWS_ is set.
constexpr int kTipoOrizon = 5;

const QString kClassePbmConnect = QStringLiteral("TClass_PbmConnect");

bool tipoValido(int tipo) {
    // Only types 0 to 6 are valid; any other type gets empty file names and no debug.
    return tipo >= 0 && tipo < static_cast<int>(kProgramas.size());
}

void mostrar(const QString& texto, const QString& titulo) {
    Mensagem_Titulo(texto, 1, titulo);
}

}  // namespace

TClass_PbmConnect::TClass_PbmConnect(int tipoOperadora) : tipo_(tipoOperadora) {
    AddLogFile(QStringLiteral("TClass_PbmConnect.Create [1]"), kClassePbmConnect, QString());
    // isDebug runs before orizonWS_ is assigned; the INI name, column 1, never reads that field.
    debug_ = isDebug();
    // One trace file per object, named by the construction time, for example debugPBM14_05_09.txt.
    caminhoRastro_ =
        QDir(Host_PastaPrograma())
            .filePath(QStringLiteral("exportacao/debugPBM") +
                      QTime::currentTime().toString(QStringLiteral("hh_mm_ss")) + QStringLiteral(".txt"));
    // The trace list exists only in debug mode, and it is used only when debug_ is set.
    if (debug_) rastro_ = std::make_unique<QStringList>();
    // Decided once, at construction, for the logged branch.
    orizonWS_ = TClassPBM_OrizonJSON(4).isOrizonWS(ParametrosHost::FilialLogada());
}

// Column 0 the library's file, 1 the INI file; "" for a type outside the table.
QString TClass_PbmConnect::arquivoPrograma(int coluna) const {
    if (!tipoValido(tipo_)) return QString();
    const TProgramaPBM& p = kProgramas[tipo_];
    if (coluna == 1) return QString::fromLatin1(p.ini);
    const char* nome = tipo_ == kTipoOrizon && orizonWS_ ? "QuorPbm_Orizon" : p.biblioteca;
    return QString::fromLatin1(nome) + QStringLiteral(".so");
}

bool TClass_PbmConnect::isDebug() const {
    const QString ini = arquivoPrograma(1);
    if (ini.isEmpty()) return false;
    const QString caminho = QDir(Host_PastaPrograma()).filePath(ini);
    // A missing INI file means no debug.
    if (!QFileInfo::exists(caminho)) return false;
    // Debug is on only for an exact, case-sensitive "SIM".
    return TIniFile(caminho).ReadString(QStringLiteral("Configuracao"), QStringLiteral("Debug"), QString()) ==
           QLatin1String("SIM");
}

bool TClass_PbmConnect::Load_DLL() {
    try {
        caminhoDLL_ = QDir(Host_PastaPrograma()).filePath(arquivoPrograma(0));
        // Each failure shows a message and returns false; comando tries the load again on later
        // calls.
        if (!biblioteca_.CarregarArquivo(caminhoDLL_)) {
            mostrar(QStringLiteral("DLL ") + caminhoDLL_ + QStringLiteral(" não Localizada"),
                    QStringLiteral("Erro em Load_DLL"));
            return false;
        }
        // The programme's object lives as long as the process: its library is never unloaded.
        biblioteca_.Reter();
        // QuorPBMCreateObj takes no arguments and reports success as a bool.
        const auto criar = biblioteca_.Entrada<bool (*)()>("QuorPBMCreateObj");
        if (!criar) {
            mostrar(QStringLiteral("Função QuorPBMCreateObj não Localizada"),
                    QStringLiteral("Erro em Load_DLL"));
            return false;
        }
        if (!criar()) {
            mostrar(QStringLiteral("Função QuorPBMCreateObj retornou falha"),
                    QStringLiteral("Chamando função QuorPBMCreateObj"));
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        mostrar(QStringLiteral("Erro em TClass_PbmConnect.Load_DLL ") + QString::fromUtf8(e.what()),
                QStringLiteral("Excessão"));
        return false;
    }
}

void TClass_PbmConnect::rastrear(const QString& sentido, const QString& texto) {
    if (!debug_) return;
    *rastro_ << QString::fromLatin1(kProgramas[tipo_].rotulo) + sentido +
                    QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + texto;
}

QString TClass_PbmConnect::QuorFormatTx(const QString& pedido) {
    // Throws instead of returning a status; only the confirm/cancel command catches this inside
    // the class.
    if (!biblioteca_.Carregada())
        throw Exception(QStringLiteral("Erro em TClass_PbmConnect.QuorFormatTx: DLL não foi carregada"));
    rastrear(QStringLiteral(": Envio "), pedido);
    QByteArray buffer = Win1252::encode(pedido);
    const auto formatar = biblioteca_.Entrada<char* (*)(const char*)>("QuorPBM_FormatTx");
    if (!formatar)
        throw Exception(QStringLiteral(
            "Erro em TClass_PbmConnect.QuorFormatTx carregando função QuorPBM_FormatTx ou não existe"));
    // A null answer from the library is read as an empty string.
    char* bruta = formatar(buffer.constData());
    const QString resposta = Trim_Controle(Win1252::decode(QByteArray(bruta ? bruta : "")));
    if (debug_) {
        rastrear(QStringLiteral(": Resp  "), resposta);
        // The whole trace is rewritten, truncating the file, after every answer, so the file holds
        // every exchange of this object so far.
        QFile arquivo(caminhoRastro_);
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Exception(QStringLiteral("Erro ao gravar ") + caminhoRastro_ + QStringLiteral(": ") +
                            arquivo.errorString());
        arquivo.write(Win1252::encode(rastro_->join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    // The library's buffer goes back to the library's own free function once its text has been
    // copied and decoded.
    QuorLiberar_PChar(bruta);
    return resposta;
}

void TClass_PbmConnect::QuorLiberar_PChar(char* resposta) {
    const auto liberar = biblioteca_.Entrada<void (*)(char*)>("QuorPBM_DllStrFree");
    if (!liberar)
        throw Exception(
            QStringLiteral("Erro em TClass_PbmConnect.QuorLiberar_PChar carregando função QuorPBM_DllStrFree "
                           "ou não existe"));
    liberar(resposta);
}

QString TClass_PbmConnect::comando(const QString& nomeComando, const QString& operacao, const QString& pares,
                                   QStringList& resposta) {
    resposta.clear();
    // Returned when the library can't be loaded; otherwise the status is the answer's
    // CQuorPBM_Msg_Erro, with an empty default.
    QString status = QStringLiteral("CQuorPBM_Msg_Erro=ERRO DEFAULT em ") + operacao;
    // Loading is tried again on each command until it has succeeded once.
    if (!carregada_) carregada_ = Load_DLL();
    if (!carregada_) return status;
    ultimoPedido_.clear();
    // The command name goes first, then the caller's pairs unchanged.
    Add_ParametroPBM(ultimoPedido_, QStringLiteral("CQuorPBM_Comando"), nomeComando, true);
    ultimoPedido_ += pares;
    ultimaResposta_ = QuorFormatTx(ultimoPedido_);
    Explode_ParametrosPBM(ultimaResposta_, resposta);
    // At most 255 characters of the error message are returned.
    return Get_ValorParametroPBM(QStringLiteral("CQuorPBM_Msg_Erro"), resposta, QString()).left(255);
}

QString TClass_PbmConnect::QuorPBM_Init_Variaveis(const QString& pares, QStringList& resposta) {
    return comando(QStringLiteral("CQuorPBM_Init_Variaveis"), QStringLiteral("QuorPBM_Init_Variaveis"), pares,
                   resposta);
}

QString TClass_PbmConnect::QuorPBM_Add_Produto(const QString& pares, QStringList& resposta) {
    return comando(QStringLiteral("CQuorPBM_AddItem"), QStringLiteral("QuorPBM_Add_Produto"), pares,
                   resposta);
}

// The only command that reports its own failures: shown, and the status keeps its preset.
QString TClass_PbmConnect::QuorPBM_Confirmar_Cancelar_Autorizacao(const QString& pares,
                                                                  QStringList& resposta) {
    const QString preset =
        QStringLiteral("CQuorPBM_Msg_Erro=ERRO DEFAULT em QuorPBM_Confirmar_Cancelar_Autorizacao");
    try {
        return comando(QStringLiteral("CQuorPBM_Confirmar_Canc_Autorizacao"),
                       QStringLiteral("QuorPBM_Confirmar_Cancelar_Autorizacao"), pares, resposta);
    } catch (const std::exception& e) {
        // The exception's message is shown and the preset status is returned in place of a result.
        Mensagem(0, QString::fromUtf8(e.what()), 1, 0);
        return preset;
    }
}
