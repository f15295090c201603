/*
 * Validates a supervisor release or identifies a collaborator through the QuorPass library. Each
 * request is built as name=value pairs, each followed by @*@, and passed as Windows-1252 text to
 * QuorFormatTx. The answer is split on the same separator to read Pass_CodAutorizador and
 * Pass_Result_Boolean. The library is loaded once in the constructor; each of its functions is
 * looked up by name on every call, and the answer buffer goes back to the library's own free
 * function. Input blocking is lifted only while the library call runs.
 */
#include "framework/uClass_Autorizacao.h"

#include <algorithm>

#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"
#include "platform/codec/Win1252.h"

namespace {

const QString kSeparador = QStringLiteral("@*@");
const QString kBiblioteca = QStringLiteral("QuorPass.dll");

using TQuorFormatTx = char* (*)(const char* comando);
using TQuorDllStrFree = void (*)(char* resposta);

}  // namespace

// Every pair ends with the separator, the last one included, so two calls give "A=1@*@B=2@*@".
// Values are appended without any escaping.
void Monta_ParametroAutorizacao(QString& comando, const QString& nome, const QString& valor, bool inicio) {
    if (inicio) comando.clear();
    comando += nome + QLatin1Char('=') + valor + kSeparador;
}

void Explode_String_Autorizacao(const QString& texto, const QString& separador, QStringList& lista,
                                QString& status) {
    Explode_String(texto, separador, lista, status);
}

// The key is searched anywhere in each item, not only at its start, and the first item holding it
// wins. The value is the rest of that item after name=.
QString Get_ValorParametroAutorizacao(const QString& nome, const QStringList& pares) {
    const QString chave = nome + QLatin1Char('=');
    for (const QString& item : pares) {
        const qsizetype pos = item.indexOf(chave);
        if (pos >= 0) return item.mid(pos + chave.size());
    }
    return QString();
}

// The match is exact and case-sensitive, so "True" reads as false.
bool Is_True(const QString& texto) {
    return texto == QLatin1String("true");
}

// Walks 0 to 3 and keeps those present, so duplicates and values outside that range drop out: {3,
// 1, 1, 7} gives "1,3", and an empty list gives "".
QString Lista_TiposColaborador(std::initializer_list<int> tipos) {
    QStringList saida;
    for (int t = 0; t <= 3; ++t)
        if (std::find(tipos.begin(), tipos.end(), t) != tipos.end()) saida << QString::number(t);
    return saida.join(QLatin1Char(','));
}

TClass_Autorizacao::TClass_Autorizacao(int canal) : TClass_Base(canal, QStringLiteral("TClass_Autorizacao")) {
    const QString metodo = QStringLiteral("Create");
    AddLogFile(QStringLiteral("INICIO - Create"), ClassName(), metodo);
    // The guard's destructor logs the end mark whenever the constructor body is left, whether it
    // returns normally or through an exception.
    struct Fim {
        const TClass_Autorizacao* objeto;
        ~Fim() { AddLogFile(QStringLiteral("FIM - Create"), objeto->ClassName(), QStringLiteral("Create")); }
    } fim{this};
    Protege(metodo, [&] {
        AddLogFile(QStringLiteral("LoadLibrary"), ClassName(), metodo);
        // A failed load raises an Exception naming the library.
        if (!biblioteca_.Carregar(kBiblioteca))
            throw Exception(QStringLiteral("Erro em TClass_Autorizacao.Create Procurando dll QuorPass.dll"));
        AddLogFile(QStringLiteral("LoadLibrary ok"), ClassName(), metodo);
        AddLogFile(QStringLiteral("OK"), ClassName(), metodo);
    });
}

TClass_Autorizacao::~TClass_Autorizacao() = default;

QString TClass_Autorizacao::Tabela() const {
    const int c = Canal();
    return QString::number(c == 0 || c == 1 || c == 2 || c == 3 || c == 5 ? c : 4);
}

void TClass_Autorizacao::QuorLiberar_PChar(char* resposta) {
    // Called from QuorFormatTx with a non-null answer. The buffer was allocated by the library, so
    // it is handed back to the library's QuorDllStrFree.
    auto liberar = biblioteca_.Entrada<TQuorDllStrFree>("QuorDllStrFree");
    if (!liberar)
        throw Exception(
            QStringLiteral("Erro em TClass_Autorizacao.QuorLiberar_PChar carregando função QuorLiberar_PChar "
                           "ou não existe"));
    liberar(resposta);
}

QString TClass_Autorizacao::QuorFormatTx(const QString& comando) {
    // The library's dialog needs the keyboard: input is let through and blocked again afterwards
    // when it was blocked before, whatever happens.
    struct Entrada {
        // The default member initializer runs before the constructor body, so the earlier state is
        // read before input is unblocked. The destructor restores that state on every way out of
        // QuorFormatTx.
        bool estava = Entrada_Bloqueada();
        Entrada() { Bloqueia_Entrada(false); }
        ~Entrada() {
            if (estava) Bloqueia_Entrada(true);
        }
    } entrada;
    return Protege(QStringLiteral("QuorFormatTx"), [&] {
        auto formatar = biblioteca_.Entrada<TQuorFormatTx>("QuorFormatTx");
        if (!formatar)
            throw Exception(QStringLiteral(
                "Erro em TClass_Autorizacao.QuorFormatTx carregando função QuorFormatTx ou não existe"));
        // The command is sent as Windows-1252 bytes. The QByteArray stays alive until the call
        // returns, because the library receives a pointer into it.
        const QByteArray copia = Win1252::encode(comando);
        char* resposta = formatar(copia.constData());
        // The answer is decoded into a QString before the buffer is freed. A null answer yields an
        // empty string, which Executa reads as code 0 and result false.
        const QString texto = resposta ? Win1252::decode(QByteArray(resposta)) : QString();
        if (resposta) QuorLiberar_PChar(resposta);
        return texto.trimmed();
    });
}

bool TClass_Autorizacao::Executa(const QString& comando, std::int32_t& codigo) {
    QStringList pares;
    QString status;
    // The split status is not read. codigo is always written: it is 0 when the answer lacks
    // Pass_CodAutorizador or holds no number there.
    Explode_String_Autorizacao(QuorFormatTx(comando), kSeparador, pares, status);
    codigo = Get_ValorParametroAutorizacao(QStringLiteral("Pass_CodAutorizador"), pares).toInt();
    return Is_True(Get_ValorParametroAutorizacao(QStringLiteral("Pass_Result_Boolean"), pares));
}

bool TClass_Autorizacao::Validar_Liberacao(int filial, int tipoSenha, const QString& mensagem,
                                           std::int32_t& autorizador, const QString& senha) {
    return Protege(QStringLiteral("Validar_Liberacao"), [&] {
        QString c;
        // Pass_Comando opens the command with inicio true, which clears c first. The other pairs
        // are appended after it, with Pass_FTabela last.
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_Comando"),
                                   QStringLiteral("Pass_Comando_Validar_Liberacao"), true);
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_Filial"), QString::number(filial), false);
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_TipoSenha"), QString::number(tipoSenha), false);
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_MsgUsuario"), mensagem, false);
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_SenhaValidate"), senha, false);
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_FTabela"), Tabela(), false);
        return Executa(c, autorizador);
    });
}

bool TClass_Autorizacao::Validar_Colaborador(int filial, bool pedirSenha, std::int32_t& colaborador,
                                             bool habilitarCodigo, const QString& msgTopo,
                                             const QString& titulo, const QString& info, const QString& tipos,
                                             const QString& semSenhaSe) {
    return Protege(QStringLiteral("Validar_Colaborador"), [&] {
        // Booleans go out as "true" or "false", the same spelling Is_True accepts in the answer.
        const auto simNao = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
        QString c;
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_Comando"),
                                   QStringLiteral("Pass_Comando_Validar_Colaborador"), true);
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_Filial"), QString::number(filial), false);
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_SolicitarSenhaColaborador"), simNao(pedirSenha),
                                   false);
        // colaborador is sent as Pass_CodAutorizador and then overwritten by Executa with the code
        // from the answer, which is 0 when the answer has none.
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_CodAutorizador"), QString::number(colaborador),
                                   false);
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_HabilitarCodColabSeJaInfo"),
                                   simNao(habilitarCodigo), false);
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_FormMsgTopo"), msgTopo, false);
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_FormCaption"), titulo, false);
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_FormInfoColaborador"), info, false);
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_OnlyTipoColaborador"), tipos, false);
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_NaoPedirSenhaSeColaboradorFor"), semSenhaSe,
                                   false);
        Monta_ParametroAutorizacao(c, QStringLiteral("Pass_FTabela"), Tabela(), false);
        return Executa(c, colaborador);
    });
}
