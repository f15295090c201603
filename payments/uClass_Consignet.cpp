/*
 * Wraps the Consignet library. Construction loads it, reads the branch's CONSIGNET user and
 * password from the session keys and calls the library's create entry with the partner proxy; the
 * created flag is set only when each step succeeds. ExecutarOperacao needs that flag and the
 * loaded library, puts the credentials into the request and turns the reply's code and message
 * into a status. Destruction calls the library's free entry and unloads it. Reading a sale's
 * Consignet text is a separate query that needs no library.
 */
#include "payments/uClass_Consignet.h"

#include "documents/uClass_ExportaPBM.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_SessionKey.h"
#include "payments/ConsultaLinhas.h"
#include "payments/uClass_Fide_Marka.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Information kind of the sale's Consignet text.
constexpr int kInfoConsignet = 30;

// Any failure leaves as a plain exception with the caught message.
template <typename F>
decltype(auto) repassa(F&& corpo) {
    return Protege_Em(FormaErro::Prefixo, QString(), std::forward<F>(corpo));
}

}  // namespace

TClass_Consignet::TClass_Consignet(int canal) : TClass_Base(canal, QStringLiteral("TClass_Consignet")) {
    repassa([&] { Criar(); });
}

void TClass_Consignet::Criar() {
    // The object starts as not created and without credentials, so any early return below leaves
    // it that way.
    criado_ = false;
    usuario_.clear();
    senhaMD5_.clear();
    if (!biblioteca_.Carregar(QStringLiteral("QuorConsignet.dll"), false)) {
        Msg(QStringLiteral("DLL QuorConsignet.dll não localizada"),
            QStringLiteral("Erro em TClass_Consignet.Create"));
        return;
    }
    const TReg_ProxyParceiro proxy = Get_ProxyParceiro();
    // Runs before the create entry is looked up; a missing user or password leaves both empty
    // rather than stopping creation.
    Carregar_Configuracao();
    const auto criar = biblioteca_.Entrada<TQuorConsignetCreateObj>("QuorConsignetCreateObj");
    if (!criar) {
        Msg(QStringLiteral("Função QuorConsignetCreateObj não localizada."),
            QStringLiteral("Erro em TClass_Consignet.Create"));
        return;
    }
    // criado_ turns true only after the library accepts the proxy.
    if (!criar(proxy)) {
        Msg(QStringLiteral("Função QuorConsignetCreateObj retornou falha."),
            QStringLiteral("Chamando função QuorConsignetCreateObj"));
        return;
    }
    criado_ = true;
}

void TClass_Consignet::Carregar_Configuracao() {
    repassa([&] {
        TClass_SessionKey chaves(1);
        QString status;
        chaves.Carrega_Lista_All(ParametrosHost::FilialLogada(),
                                 GetIntegracaoType(QStringLiteral("CONSIGNET")), status);
        // A failing load or an empty key list keeps the credentials empty.
        if (!status.isEmpty() || chaves.Get_QtdeLista() == 0) return;
        QString senha;
        chaves.GetValorValue(GetKeyType(QStringLiteral("USUARIO")), usuario_);
        chaves.GetValorValue(GetKeyType(QStringLiteral("SENHA")), senha);
        // Only the MD5 digest of the password is kept, and that digest is what the library
        // receives.
        senhaMD5_ = MD5String(senha);
    });
}

TClass_Consignet::~TClass_Consignet() {
    // Exceptions are swallowed because a destructor must not throw.
    try {
        Liberar();
    } catch (...) {
    }
}

void TClass_Consignet::Liberar() {
    // Returns at once only when the object is neither created nor has its library loaded.
    if (!criado_ && !biblioteca_.Carregada()) return;
    const auto liberar = biblioteca_.Entrada<TQuorConsignetFreeObj>("QuorConsignetFreeObj");
    if (!liberar) {
        Msg(QStringLiteral("Função QuorConsignedFreeObj não localizada."),
            QStringLiteral("Erro em TClass_Consignet.Free"));
        return;
    }
    liberar();
    biblioteca_.Descarregar();
    criado_ = false;
}

bool TClass_Consignet::Consulta_InfoVenda(int canal, const TReg_ChaveNotaVenda& chave, int tamanho,
                                          QString& info) {
    return repassa([&] {
        info.clear();
        // Values are bound in the order fg, kind, note, series, operation, matching the order of
        // the markers in the statement.
        const bool achou = ConsultaLinhas::Abre(
            canal,
            QStringLiteral(
                "select vda_str_info from vdainf1 where vda_fg = :fg and vda_tipo = :tipo and vda_nota = "
                ":nota and vda_serie = :serie and vda_operacao = :operacao"),
            [&](MapaLinha::Valores& v) {
                v.inteiro(chave.FG);
                v.inteiro(TClass_Venda::Get_NumTipo(chave.Operacao));
                v.inteiro(chave.Nota);
                v.texto(chave.Serie);
                // Information kind 30 is turned into the operation number that vdainf1 stores.
                v.inteiro(TClass_ExportaPBM::Get_VDAINF1_NumOperacao_ByTipoDados(kInfoConsignet));
            });
        if (!achou) return false;
        // left() keeps the whole text when tamanho is negative or at least its length; tamanho 10
        // on a 25-character text keeps the first 10.
        info = LeituraCampos::TextoLongo(canal, QStringLiteral("vda_str_info")).left(tamanho);
        return true;
    });
}

bool TClass_Consignet::Get_InfoVenda(const TReg_ChaveNotaVenda& chave, QString& info, int tamanho) {
    return Consulta_InfoVenda(Canal(), chave, tamanho, info);
}

void TClass_Consignet::ExecutarOperacao(std::uint8_t operacao, TReg_RequisicaoConsignet& requisicao,
                                        TReg_RetornoConsignet& retorno, QString& status) {
    // Nothing sent is never a cancellation: the status starts as a failure whatever the caller held.
    status = Status::kErroDefault;
    repassa([&] {
        // The reply is reset before any check, so a failed call never hands back an earlier reply.
        retorno = TReg_RetornoConsignet();
        if (!criado_ || !biblioteca_.Carregada()) {
            status = QStringLiteral(
                "O Consignet não está disponível neste computador: a operação não foi enviada.");
            return;
        }
        const auto executar = biblioteca_.Entrada<TConsignetExecutarOperacao>("ExecutarOperacao");
        if (!executar) {
            Msg(QStringLiteral("Função ExecutarOperacao não localizada."),
                QStringLiteral("Erro em TClass_Consignet.ExecutarOperacao"));
            // Here the status keeps the default failure text set above.
            return;
        }
        Set_TextoParceiro(requisicao.Textos[0], usuario_);
        Set_TextoParceiro(requisicao.Textos[1], senhaMD5_);
        // The library writes into a zero-initialised local, which is copied to retorno only after
        // the call.
        TReg_RetornoConsignet r{};
        executar(&r, operacao, requisicao);
        retorno = r;
        // The reply's first text is its code and the second its message; only code "0" means
        // success.
        if (Get_TextoParceiro(r.Textos[0]) == QLatin1String("0")) {
            status.clear();
            return;
        }
        // With code "7" and no message, the status becomes: O Consignet recusou a operação (código
        // "7").
        status = Get_TextoParceiro(r.Textos[1]);
        // A refusal without a message would read as success: it is named instead.
        if (status.isEmpty())
            status = QStringLiteral("O Consignet recusou a operação (código \"%1\").")
                         .arg(Get_TextoParceiro(r.Textos[0]));
    });
}

void TClass_Consignet::Msg(const QString& texto, const QString& titulo) const {
    // A failure while showing the message leaves through repassa like any other.
    repassa([&] { Mensagem_Titulo(texto, 0, titulo); });
}
