/*
 * Writes the parameters of each promotion-service operation, calls it through the service
 * interface and reads the typed answer. Store-service operations build their parameters with
 * TParametros. Head-office operations take either plain text parameters or a data contract
 * followed by a token. Each method passes the body returned by Chamar to Ler_Resultado for the
 * answer type it declares.
 */
#include "payments/WSVexoPromoTipos.h"

namespace {

using SOAPVexo::Ler_Resultado;
using SOAPVexo::TEscrita;
using SOAPVexo::TParametros;

// A WCF data contract as the `request` parameter: its members in the contract's namespace.
template <class T>
QString Parametro_Contrato(const T& request, const QString& token) {
    QString texto;
    TEscrita topo(texto);
    // The request element declares prefix a for the data-contract namespace, and the members
    // writer uses that prefix so every field is qualified by it.
    texto += topo.abre("request", QStringLiteral("xmlns:a=\"%1\"").arg(IVexoPromoWCF::kNamespaceFarma));
    TEscrita membros(texto, QStringLiteral("a"));
    // Each contract type writes its own members through its static campos.
    T::campos(membros, request);
    texto += topo.fecha("request");
    // The token is written by the outer writer after the request element closes, beside the
    // contract rather than inside it.
    topo.campo("token", std::optional<QString>(token));
    return texto;
}

}  // namespace

namespace PromoVexoWS {

// The unnamed argument only selects the overload; the list holds the wire names for that
// enumeration.
QStringList NomesEnum(eTipoRetornoTO) {
    return {QStringLiteral("SUCESSO"), QStringLiteral("FALHA")};
}
QStringList NomesEnum(eSituacaoPromocaoTO) {
    return {QStringLiteral("EM_CRIACAO"), QStringLiteral("LIBERADA"), QStringLiteral("CANCELADA")};
}
QStringList NomesEnum(eTipoDescontoAplicado) {
    return {QStringLiteral("VALOR"), QStringLiteral("PERCENTUAL")};
}
QStringList NomesEnum(eSituacaoProtocoloTO) {
    return {QStringLiteral("AGUARDANDO_PROCESSAMENTO"), QStringLiteral("PROCESSANDO"),
            QStringLiteral("PROCESSADA_SUCESSO"), QStringLiteral("PROCESSADA_ERRO")};
}
QStringList NomesEnum(eSituacaoLojaParticipante) {
    return {QStringLiteral("NAO_RESPONDIDO"), QStringLiteral("ACEITO"), QStringLiteral("RECUSADO")};
}

retornoEnviarMovimentosPromocoesTO TPromoVexoWS::enviarMovimentosPromocoes(const QString& cnpjLoja,
                                                                           const QString& chave,
                                                                           const QDateTime& dataMovimento,
                                                                           const QByteArray& arquivo) {
    TParametros p;
    // The date and the file go in with their own types, so how they become text is left to
    // TParametros.
    p("cnpjLoja", cnpjLoja)("chave", chave)("dataMovimento", dataMovimento)("arquivo", arquivo);
    return Ler_Resultado<retornoEnviarMovimentosPromocoesTO>(
        servico_->Chamar(QStringLiteral("enviarMovimentosPromocoes"), p.Texto()));
}

retornoConsultarPromocoesTO TPromoVexoWS::consultarPromocoes(const QString& cnpjLoja, const QString& chave) {
    TParametros p;
    p("cnpjLoja", cnpjLoja)("chave", chave);
    return Ler_Resultado<retornoConsultarPromocoesTO>(
        servico_->Chamar(QStringLiteral("consultarPromocoes"), p.Texto()));
}

retornoConsultarProtocoloTO TPromoVexoWS::consultarProtocolo(const QString& cnpjLoja, const QString& chave,
                                                             std::int32_t numeroProtocolo) {
    TParametros p;
    // The protocol number goes in as an integer, not as text.
    p("cnpjLoja", cnpjLoja)("chave", chave)("numeroProtocolo", numeroProtocolo);
    return Ler_Resultado<retornoConsultarProtocoloTO>(
        servico_->Chamar(QStringLiteral("consultarProtocolo"), p.Texto()));
}

retornoConsultarLojaTO TPromoVexoWS::aceitarRejeitarAditivoPromocao(std::int32_t codigoVentrio,
                                                                    const QString& cnpjLoja,
                                                                    const QString& usuario,
                                                                    const QString& chave,
                                                                    std::int32_t aditivo) {
    TParametros p;
    p("codigoVentrio", codigoVentrio)("cnpjLoja", cnpjLoja)("usuario", usuario)("chave", chave)("aditivo",
                                                                                                aditivo);
    return Ler_Resultado<retornoConsultarLojaTO>(
        servico_->Chamar(QStringLiteral("aceitarRejeitarAditivoPromocao"), p.Texto()));
}

namespace {

// The parameters of accepting or refusing a promotion.
TParametros Parametros_Promocao(const QString& cnpjLoja, const QString& chave, std::int32_t idPromocao,
                                const QString& observacoes) {
    // Accepting and refusing send the same four parameters; only the operation name differs.
    TParametros p;
    p("cnpjLoja", cnpjLoja)("chave", chave)("idPromocao", idPromocao)("observacoes", observacoes);
    return p;
}

}  // namespace

retornoRecusarPromocaoTO TPromoVexoWS::recusarPromocao(const QString& cnpjLoja, const QString& chave,
                                                       std::int32_t idPromocao, const QString& observacoes) {
    // Refuses the promotion identified by idPromocao, with the store's observations.
    return Ler_Resultado<retornoRecusarPromocaoTO>(
        servico_->Chamar(QStringLiteral("recusarPromocao"),
                         Parametros_Promocao(cnpjLoja, chave, idPromocao, observacoes).Texto()));
}

retornoAceitarPromocaoTO TPromoVexoWS::aceitarPromocao(const QString& cnpjLoja, const QString& chave,
                                                       std::int32_t idPromocao, const QString& observacoes) {
    // Accepts the promotion with the same parameters that recusarPromocao sends.
    return Ler_Resultado<retornoAceitarPromocaoTO>(
        servico_->Chamar(QStringLiteral("aceitarPromocao"),
                         Parametros_Promocao(cnpjLoja, chave, idPromocao, observacoes).Texto()));
}

}  // namespace PromoVexoWS

namespace IVexoPromoWCF {

namespace {

// Plain parameters of the head-office service: qualified by its wrapper's namespace.
QString Parametros(std::initializer_list<std::pair<const char*, QString>> pares) {
    QString texto;
    TEscrita escrita(texto);
    // Every value is passed as a present optional, whatever its text.
    for (const auto& [nome, valor] : pares) escrita.campo(nome, std::optional<QString>(valor));
    return texto;
}

}  // namespace

ResponseValidaUsuario TIVexoPromo::ValidaUsuario(const QString& usuario, const QString& senhaCriptografada) {
    // The only head-office call here that takes no token.
    return Ler_Resultado<ResponseValidaUsuario>(
        servico_->Chamar(QStringLiteral("ValidaUsuario"),
                         Parametros({{"usuario", usuario}, {"senhaCriptografada", senhaCriptografada}})));
}

// Data-contract call: the request's members under the contract namespace, then the token.
Response TIVexoPromo::AtualizaDadosVexoPromo(const Dados& request, const QString& token) {
    return Ler_Resultado<Response>(
        servico_->Chamar(QStringLiteral("AtualizaDadosVexoPromo"), Parametro_Contrato(request, token)));
}

Response TIVexoPromo::AceiteVexoPromo(const DadosAceite& request, const QString& token) {
    return Ler_Resultado<Response>(
        servico_->Chamar(QStringLiteral("AceiteVexoPromo"), Parametro_Contrato(request, token)));
}

ResponseContatoVexoPromo TIVexoPromo::BuscaDadosContato(const QString& CPF, const QString& CNPJ,
                                                        const QString& UsuarioSistema, const QString& token) {
    // Here the token is a plain parameter, the last of four, instead of following a contract.
    return Ler_Resultado<ResponseContatoVexoPromo>(servico_->Chamar(
        QStringLiteral("BuscaDadosContato"),
        Parametros({{"CPF", CPF}, {"CNPJ", CNPJ}, {"UsuarioSistema", UsuarioSistema}, {"token", token}})));
}

Response TIVexoPromo::CadastrarAcessoIntranet(const DadosCadastroIntranet& request, const QString& token) {
    // Same form as AtualizaDadosVexoPromo, with the intranet registration contract as the request.
    return Ler_Resultado<Response>(
        servico_->Chamar(QStringLiteral("CadastrarAcessoIntranet"), Parametro_Contrato(request, token)));
}

}  // namespace IVexoPromoWCF
