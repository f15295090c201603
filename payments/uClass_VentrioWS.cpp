/*
 * Implements the TransmissaoWS operations. Each one builds a TParametros list, most often starting
 * from the five TAssociado fields through Associado, and appends its own arguments. It then hands
 * the operation name and the parameter text to chamar, which calls the service and decodes the
 * answer into the operation's result type. healthCheck alone reads a bare value instead of a
 * struct. The NomesEnum overloads give each enum's names in declaration order.
 */
#include "payments/uClass_VentrioWS.h"

#include "platform/host/Exception.h"

namespace VentrioWS {

namespace {

using SOAPVexo::TParametros;

// The five parameters most operations begin with, in their order.
TParametros Associado(const TAssociado& a) {
    // Appends in the order idVentrio, idAssociado, idAssociacao, cnpjAssociado, cnpjAssociacao
    // through chained calls. Callers append their own parameters afterwards, so these five always
    // come first and in this order.
    TParametros p;
    p("idVentrio", a.idVentrio)("idAssociado", a.idAssociado)("idAssociacao", a.idAssociacao)(
        "cnpjAssociado", a.cnpjAssociado)("cnpjAssociacao", a.cnpjAssociacao);
    return p;
}

// Converts each Latin-1 literal to a QString and keeps the given order, which is what ties each
// name to its enumerator's position.
QStringList nomes(std::initializer_list<const char*> lista) {
    QStringList r;
    for (const char* n : lista) r << QString::fromLatin1(n);
    return r;
}

}  // namespace

// The unnamed argument only selects the overload; its value is ignored and the whole list comes
// back. Each list repeats its enum's declaration order in the header, so here index 3 is ZARIVOV,
// the fourth enumerator.
QStringList NomesEnum(enumFixoFlexivel) {
    return nomes({"FIXO", "FLEXIVEL", "ECOMMERCE", "ZARIVOV", "FIXO_E_FLEXIVEL"});
}
QStringList NomesEnum(enumSituacaoTabloide) {
    return nomes({"NENHUM", "EM_CRIACAO", "LIBERADO", "CANCELADO", "LIBERADO_E_CANCELADO"});
}
QStringList NomesEnum(enumTabloideProdutosAlterados) {
    return nomes({"SEM_ALTERACAO", "INSERIDO_ALTERADO", "EXCLUIDO"});
}
QStringList NomesEnum(enumRetornoConsulta) {
    return nomes({"REGISTRO_NAO_ENCONTRADO", "REGISTRO_ENCONTRADO"});
}
QStringList NomesEnum(enumSituacaoTransmissao) {
    return nomes({"ZERO", "AGUARDANDO_PROCESSAMENTO", "PROCESSANDO", "PROCESSADA_SUCESSO", "PROCESSADA_ERRO",
                  "TODAS_MENOS_PROCESSADA_ERRO"});
}
QStringList NomesEnum(enumTipoLista) {
    return nomes({"PARCIAL", "COMPLETA"});
}
QStringList NomesEnum(enumResultadoTransmissao) {
    return nomes({"NENHUM", "ERRO", "SUCESSO"});
}
QStringList NomesEnum(enumTipoMovimentacaoTransmissao) {
    return nomes({"NENHUM", "MOVIMENTACAODIARIA", "CARGAINICIAL"});
}
QStringList NomesEnum(enumTipoTransmissao) {
    return nomes({"ZERO", "MOVIMENTACAO_DIARIA", "CARGA_INICIAL", "SEM_MOVIMENTACAO", "TODAS"});
}
QStringList NomesEnum(enumRetornoTransmissao) {
    return nomes({"ERRO_RECEBIMENTO", "RECEBIDO_COM_SUCESSO"});
}
QStringList NomesEnum(enumSituacaoPBM) {
    return nomes({"NENHUM", "EM_CRIACAO", "LIBERADO", "CANCELADO"});
}
QStringList NomesEnum(enumPbmProdutosAlterados) {
    return nomes({"SEM_ALTERACAO", "INSERIDO_ALTERADO", "EXCLUIDO"});
}
QStringList NomesEnum(enumSituacao) {
    return nomes({"INATIVO", "ATIVO", "PENDENTE", "EM_NEGOCIACAO", "NEGOCIADO", "CANCELADO", "TODOS",
                  "EM_CRIACAO", "LIBERADO", "PRE_CADASTRO"});
}
QStringList NomesEnum(ecEnumSituacaoRetorno) {
    return nomes({"ERRO", "PROCESSADO"});
}

// A client passed in by the caller is kept and shared, and its Endereco is overwritten with
// endereco, so every holder of that client sees the new address. Without one, a fresh client is
// created.
TransmissaoWS::TransmissaoWS(const QString& endereco, std::shared_ptr<TClienteSOAPVexo> cliente) {
    if (!cliente) cliente = std::make_shared<TClienteSOAPVexo>();
    cliente->Endereco = endereco;
    // Every instance passes the same remaining arguments: kNamespace, an empty string and UTF-8.
    servico_ =
        std::make_unique<TServicoVexo>(std::move(cliente), kNamespace, QString(), QStringLiteral("UTF-8"));
}

// Converts the operation name from Latin-1, sends it with the parameters' text through
// servico_->Chamar, and lets Ler_Resultado<R> turn the reply into R. Nothing is caught here, so
// whatever either call raises reaches the operation's caller.
template <class R>
R TransmissaoWS::chamar(const char* operacao, const TParametros& p) {
    return SOAPVexo::Ler_Resultado<R>(servico_->Chamar(QString::fromLatin1(operacao), p.Texto()));
}

// Sends only idVentrio and chave, not the five caller fields.
tabloideTransmissaoCG TransmissaoWS::consultarTabloidesTodos(std::int32_t idVentrio, const QString& chave) {
    TParametros p;
    p("idVentrio", idVentrio)("chave", chave);
    return chamar<tabloideTransmissaoCG>("consultarTabloidesTodos", p);
}

// Takes loose arguments rather than a TAssociado because numeroProtocolo sits second, between
// idVentrio and idAssociado, where Associado could not place it.
mensagemRetornoConsultaProtocoloCG TransmissaoWS::consultarProtocoloTransmissao(
    std::int32_t idVentrio, std::int32_t numeroProtocolo, std::int32_t idAssociado, std::int32_t idAssociacao,
    const QString& cnpjAssociado, const QString& cnpjAssociacao) {
    TParametros p;
    p("idVentrio", idVentrio)("numeroProtocolo", numeroProtocolo)("idAssociado", idAssociado)(
        "idAssociacao", idAssociacao)("cnpjAssociado", cnpjAssociado)("cnpjAssociacao", cnpjAssociacao);
    return chamar<mensagemRetornoConsultaProtocoloCG>("consultarProtocoloTransmissao", p);
}

mensagemRetornoConsultaListaPrecoCG TransmissaoWS::consultarListaDePrecos(const TAssociado& a,
                                                                          enumTipoLista tipoLista) {
    // The pattern of most operations: the five caller fields first, then the operation's own
    // arguments, here tipoLista.
    TParametros p = Associado(a);
    p("tipoLista", tipoLista);
    return chamar<mensagemRetornoConsultaListaPrecoCG>("consultarListaDePrecos", p);
}

tabloideTransmissaoCG TransmissaoWS::consultarTabloideAlterados(const TAssociado& a) {
    return chamar<tabloideTransmissaoCG>("consultarTabloideAlterados", Associado(a));
}

arquivoDeProdutosCG TransmissaoWS::arquivoDeProdutosZIP(const TAssociado& a) {
    return chamar<arquivoDeProdutosCG>("arquivoDeProdutosZIP", Associado(a));
}

mensagemRetornoConsultaListaPrecoCG TransmissaoWS::consultarListaDePrecosGeral(const TAssociado& a) {
    return chamar<mensagemRetornoConsultaListaPrecoCG>("consultarListaDePrecosGeral", Associado(a));
}

mensagemRetornoConsultaProtocoloCG TransmissaoWS::consultarProtocoloTransmissaoPorData(
    const TAssociado& a, const QDateTime& dataMovimento) {
    TParametros p = Associado(a);
    p("dataMovimento", dataMovimento);
    return chamar<mensagemRetornoConsultaProtocoloCG>("consultarProtocoloTransmissaoPorData", p);
}

// Reads the answer's result node directly instead of a struct, sending an empty parameter text.
// The trimmed text must be exactly true or false: " true\n" gives true, while "TRUE", "1" or an
// empty node raises Exception quoting the node name and the untrimmed text.
bool TransmissaoWS::healthCheck() {
    const SOAPVexo::TNoXML r =
        SOAPVexo::Resultado_SOAP(servico_->Chamar(QStringLiteral("healthCheck"), QString()));
    const QString t = r.texto.trimmed();
    if (t != QLatin1String("true") && t != QLatin1String("false"))
        throw Exception(
            QStringLiteral("Valor inválido no elemento %1 da resposta: \"%2\"").arg(r.nome, r.texto));
    return t == QLatin1String("true");
}

retornoSetarDadosCargaMovimentacao TransmissaoWS::setarDadosCargaMovimentacao(const TAssociado& a,
                                                                              const QString& chave) {
    TParametros p = Associado(a);
    p("chave", chave);
    return chamar<retornoSetarDadosCargaMovimentacao>("setarDadosCargaMovimentacao", p);
}

arquivoDeProdutosCG2 TransmissaoWS::arquivoDeProdutosZIP2(const TAssociado& a) {
    return chamar<arquivoDeProdutosCG2>("arquivoDeProdutosZIP2", Associado(a));
}

// Same parameters in the same order as enviarDados; only the operation name differs.
mensagemRetornoTransmissao TransmissaoWS::enviarDados20(const TAssociado& a, const QByteArray& arquivoDeDados,
                                                        enumTipoTransmissao tipoCarga) {
    TParametros p = Associado(a);
    p("arquivoDeDados", arquivoDeDados)("tipoCarga", tipoCarga);
    return chamar<mensagemRetornoTransmissao>("enviarDados20", p);
}

arquivoDeProdutosCG TransmissaoWS::arquivoDeProdutosZIP3(const TAssociado& a) {
    return chamar<arquivoDeProdutosCG>("arquivoDeProdutosZIP3", Associado(a));
}

mensagemRetornoConsultaProdutoCG TransmissaoWS::consultaProduto(const TAssociado& a,
                                                                const QString& codigoBarras) {
    TParametros p = Associado(a);
    p("codigoBarras", codigoBarras);
    return chamar<mensagemRetornoConsultaProdutoCG>("consultaProduto", p);
}

mensagemRetornoTransmissao TransmissaoWS::enviarDados(const TAssociado& a, const QByteArray& arquivoDeDados,
                                                      enumTipoTransmissao tipoCarga) {
    TParametros p = Associado(a);
    p("arquivoDeDados", arquivoDeDados)("tipoCarga", tipoCarga);
    return chamar<mensagemRetornoTransmissao>("enviarDados", p);
}

pbmTransmissaoCG TransmissaoWS::consultarPbmAlterados(const TAssociado& a) {
    return chamar<pbmTransmissaoCG>("consultarPbmAlterados", Associado(a));
}

arquivoDeProdutosCG TransmissaoWS::consultarProdutoFabricantes(const TAssociado& a) {
    return chamar<arquivoDeProdutosCG>("consultarProdutoFabricantes", Associado(a));
}

// dataVerificar goes before chave, both after the five caller fields.
verificarMovimentosCG TransmissaoWS::verificarMovimentos(const TAssociado& a, const QDateTime& dataVerificar,
                                                         const QString& chave) {
    TParametros p = Associado(a);
    p("dataVerificar", dataVerificar)("chave", chave);
    return chamar<verificarMovimentosCG>("verificarMovimentos", p);
}

tabloideTransmissaoCG TransmissaoWS::ECConsultaProdutos(const TAssociado& a) {
    return chamar<tabloideTransmissaoCG>("ECConsultaProdutos", Associado(a));
}

// The record is passed whole, as the single parameter named produtoRegistro after the caller
// fields.
mensagem TransmissaoWS::inserirProduto(const TAssociado& a, const produtoRegistro& registro) {
    TParametros p = Associado(a);
    p("produtoRegistro", registro);
    return chamar<mensagem>("inserirProduto", p);
}

pbmTransmissaoCG TransmissaoWS::consultaPbms(const TAssociado& a) {
    return chamar<pbmTransmissaoCG>("consultaPbms", Associado(a));
}

tabloideTransmissaoCG TransmissaoWS::consultaTabloides(const TAssociado& a) {
    return chamar<tabloideTransmissaoCG>("consultaTabloides", Associado(a));
}

consultarSituacaoAssociadoCG TransmissaoWS::consultarSituacaoAssociado(const TAssociado& a) {
    return chamar<consultarSituacaoAssociadoCG>("consultarSituacaoAssociado", Associado(a));
}

arquivoDeProdutosCG TransmissaoWS::arquivoDeProdutos(const TAssociado& a) {
    return chamar<arquivoDeProdutosCG>("arquivoDeProdutos", Associado(a));
}

// Besides the two enviarDados forms, the only operation that sends raw bytes, as arquivoDeDados.
mensagemRetornoECVanon TransmissaoWS::ECAtualizarEstoque(const TAssociado& a,
                                                         const QByteArray& arquivoDeDados) {
    TParametros p = Associado(a);
    p("arquivoDeDados", arquivoDeDados);
    return chamar<mensagemRetornoECVanon>("ECAtualizarEstoque", p);
}

mensagemRetornoConsultaProdutosAlternativosCG TransmissaoWS::listaProdutosAlternativos(const TAssociado& a) {
    return chamar<mensagemRetornoConsultaProdutosAlternativosCG>("listaProdutosAlternativos", Associado(a));
}

arquivoDeProdutosCG TransmissaoWS::arquivoDeProdutosComPrecoControladoAlterado(const TAssociado& a) {
    return chamar<arquivoDeProdutosCG>("arquivoDeProdutosComPrecoControladoAlterado", Associado(a));
}

}  // namespace VentrioWS
