/*
 * Sends the requests to the central numbering server. Both ExecPHP functions pass through
 * executar, which clears the reply and refuses operation 0 without posting. Otherwise executar
 * builds the seven form fields and hands them to EnviaPost_Central. EnviaPost_Central creates a
 * TClass_SeqWEB and turns any exception into the prefix followed by its message, so a reply text
 * always comes back. Enviar keeps the server address parsed per thread and parses it again only
 * when host parameter 133 changes. It then feeds the fields to the host's posting library and
 * sends them.
 */
#include "framework/UtilDLL_SeqWEB.h"

#include "framework/ParametrosHost.h"
#include "platform/host/dk_cmyf.h"
#include "platform/host/dk_comtcp.h"

namespace {

// The texts travel in records of at most 255 characters.
constexpr qsizetype kTamanhoTexto = 255;

// The fields of a sequencer request, in the order the server reads them.
TCamposSeqWEB campos(const TParamSeqWEB& param, int idOperacao) {
    // The order here is the order in which Enviar adds the fields to the post.
    return {
        {QStringLiteral("idfgfisica"), QString::number(param.idfgfisica)},
        {QStringLiteral("idfglogada"), QString::number(param.idfglogada)},
        {QStringLiteral("idusuariologado"), param.idusuariologado},
        {QStringLiteral("idoperacao"), QString::number(idOperacao)},
        {QStringLiteral("parametro1"), param.parametro1},
        {QStringLiteral("parametro2"), param.parametro2},
        {QStringLiteral("parametro3"), param.parametro3},
    };
}

void executar(const QString& endpoint, const QString& prefixoErro, const TParamSeqWEB& param, int idOperacao,
              int timeoutSegundos, TRetornoSeqWEB& retorno) {
    Init_RetornoSeqWEB(retorno);
    // Operation 0 answers "Operação não suportada." and sends nothing.
    if (param.idoperacao == 0) {
        retorno.Retorno = QStringLiteral("Operação não suportada.");
        return;
    }
    retorno.Retorno = EnviaPost_Central(endpoint, campos(param, idOperacao), timeoutSegundos, prefixoErro);
}

}  // namespace

void Init_ParamSeqWEB(TParamSeqWEB& param) {
    param = TParamSeqWEB{};
}

void Init_ParamSeqWEB2(TParamSeqWEB* param) {
    if (param) Init_ParamSeqWEB(*param);
}

void Init_RetornoSeqWEB(TRetornoSeqWEB& retorno) {
    retorno = TRetornoSeqWEB{};
}

// The operation code is passed through unchanged, for example 7 gives 7; the same holds for the
// set variant below.
int Get_IdOperacaoSeqWEB(std::uint8_t operacao) {
    return operacao;
}

int Get_IdOperacaoSetSeqWEB(std::uint8_t operacao) {
    return operacao;
}

void ExecPHP_GetSeqWEB(const TParamSeqWEB& param, int timeoutSegundos, TRetornoSeqWEB& retorno) {
    executar(QStringLiteral("get_ids.php"), QStringLiteral("Erro em ExecPHP_GetSeqWEB: "), param,
             Get_IdOperacaoSeqWEB(param.idoperacao), timeoutSegundos, retorno);
}

void ExecPHP_SetSeqWEB(const TParamSeqWEB& param, int timeoutSegundos, TRetornoSeqWEB& retorno) {
    executar(QStringLiteral("set_ids.php"), QStringLiteral("Erro em ExecPHP_SetSeqWEB: "), param,
             Get_IdOperacaoSetSeqWEB(param.idoperacao), timeoutSegundos, retorno);
}

QString EnviaPost_Central(const QString& endpoint, const TCamposSeqWEB& campos, int timeoutSegundos,
                          const QString& prefixoErro) {
    try {
        // The object is built on channel 1, the constructor's default.
        const TClass_SeqWEB objeto;
        return objeto.Enviar(endpoint, campos, timeoutSegundos);
    } catch (const Exception& e) {
        return prefixoErro + e.Message();
    } catch (const std::exception& e) {
        return prefixoErro + QString::fromUtf8(e.what());
    } catch (...) {
        return prefixoErro + QStringLiteral("falha desconhecida");
    }
}

TClass_SeqWEB::TClass_SeqWEB(int canal) : TClass_Base(canal, QStringLiteral("TClass_SeqWEB")) {}

QString TClass_SeqWEB::Get_EnderecoServidor(QString& servidor, int& porta, QString& diretorio) const {
    // Extrai_URL takes the directory before the port, unlike the order of this method's
    // parameters.
    return Extrai_URL(ParametrosHost::Texto(ParametroHost::EnderecoServidorCentral), servidor, diretorio,
                      porta);
}

QString TClass_SeqWEB::Enviar(const QString& endpoint, const TCamposSeqWEB& campos,
                              int timeoutSegundos) const {
    // The address is taken apart again only when its parameter changed: every note posts here.
    struct Endereco {
        bool lido = false;
        QString texto, status, servidor, porta, diretorio;
    };
    // The cache is per thread, so no lock is needed. `lido` tells a never-read cache apart from a
    // parameter whose text is empty.
    thread_local Endereco e;
    const QString texto = ParametrosHost::Texto(ParametroHost::EnderecoServidorCentral);
    if (!e.lido || e.texto != texto) {
        int porta = 0;
        // An empty status means the address was parsed. A failure is cached as well, so the same
        // text keeps giving the same message without being parsed again.
        e.status = Extrai_URL(texto, e.servidor, e.diretorio, porta);
        e.porta = QString::number(porta);
        // A directory typed without its closing "/" would glue the endpoint to its last name.
        if (!e.diretorio.endsWith(QLatin1Char('/'))) e.diretorio += QLatin1Char('/');
        e.texto = texto;
        e.lido = true;
    }
    if (!e.status.isEmpty())
        return QStringLiteral("Não foi possível recuperar o endereço do servidor: ") + e.status;
    bool primeiro = true;
    for (const auto& [nome, valor] : campos) {
        // The first field is added with flag 1 and the others with 0. Each value is cut to 255
        // characters, so a 300-character value sends only its first 255.
        AddParametroToPost(nome, valor.left(kTamanhoTexto), primeiro ? 1 : 0);
        primeiro = false;
    }
    // The port travels as text. A directory "/seq" becomes "/seq/", so the path posted is
    // "/seq/get_ids.php".
    return Envia_Str(e.servidor, e.porta, e.diretorio + endpoint, timeoutSegundos);
}
