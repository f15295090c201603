/*
 * Declares the wire types and the client class of TransmissaoWS. Each struct describes its
 * elements once, in a static campos(v, s) template that calls v.campo for single elements and
 * v.lista for repeated ones, with s the instance. S is a template parameter, so the same
 * description can be walked over a const or a mutable instance. Answers nest these structs,
 * usually a mensagem block beside a payload, and TransmissaoWS returns them through its private
 * chamar, which decodes into the named type.
 */
#pragma once
// The client of the maker's price-list transmission service TransmissaoWS (price lists, tabloids,
// benefit-programme lists, product records, movement and stock files). Nothing of the module
// calls it yet; it is the service's wire contract. Every element is optional and written only when
// set, except contemDados and principal, always written.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/Currency.h"
#include "payments/SOAPVexo.h"
#include "payments/WSVexoPromo.h"

namespace VentrioWS {

using SOAPVexo::Marca;
using Texto = std::optional<QString>;
using Inteiro = std::optional<std::int32_t>;
using DataHora = std::optional<QDateTime>;
using Decimal = std::optional<Currency>;
using Bytes = std::optional<QByteArray>;

// The namespace URI that every TransmissaoWS instance gives its TServicoVexo; being an inline
// variable, it is one shared object across all translation units.
inline const QString kNamespace = QStringLiteral("http://vorna.server.servico.transmissao/");

// Scoped enums take values from 0 in declaration order, and NomesEnum in the .cpp file lists the
// same names position by position. Adding, removing or reordering an enumerator needs the matching
// list changed too.
enum class enumFixoFlexivel { FIXO, FLEXIVEL, ECOMMERCE, ZARIVOV, FIXO_E_FLEXIVEL };
enum class enumSituacaoTabloide { NENHUM, EM_CRIACAO, LIBERADO, CANCELADO, LIBERADO_E_CANCELADO };
enum class enumTabloideProdutosAlterados { SEM_ALTERACAO, INSERIDO_ALTERADO, EXCLUIDO };
enum class enumRetornoConsulta { REGISTRO_NAO_ENCONTRADO, REGISTRO_ENCONTRADO };
// ZERO holds position 0, so AGUARDANDO_PROCESSAMENTO is 1 and TODAS_MENOS_PROCESSADA_ERRO is 5.
enum class enumSituacaoTransmissao {
    ZERO,
    AGUARDANDO_PROCESSAMENTO,
    PROCESSANDO,
    PROCESSADA_SUCESSO,
    PROCESSADA_ERRO,
    TODAS_MENOS_PROCESSADA_ERRO
};
// The tipoLista argument of consultarListaDePrecos, written after the five caller parameters.
enum class enumTipoLista { PARCIAL, COMPLETA };
enum class enumResultadoTransmissao { NENHUM, ERRO, SUCESSO };
enum class enumTipoMovimentacaoTransmissao { NENHUM, MOVIMENTACAODIARIA, CARGAINICIAL };
// Passed as tipoCarga by both enviarDados and enviarDados20.
enum class enumTipoTransmissao { ZERO, MOVIMENTACAO_DIARIA, CARGA_INICIAL, SEM_MOVIMENTACAO, TODAS };
enum class enumRetornoTransmissao { ERRO_RECEBIMENTO, RECEBIDO_COM_SUCESSO };
enum class enumSituacaoPBM { NENHUM, EM_CRIACAO, LIBERADO, CANCELADO };
enum class enumPbmProdutosAlterados { SEM_ALTERACAO, INSERIDO_ALTERADO, EXCLUIDO };
// The situacao of consultarSituacaoAssociadoCG; it has ten values, so NomesEnum(enumSituacao) must
// keep ten names.
enum class enumSituacao {
    INATIVO,
    ATIVO,
    PENDENTE,
    EM_NEGOCIACAO,
    NEGOCIADO,
    CANCELADO,
    TODOS,
    EM_CRIACAO,
    LIBERADO,
    PRE_CADASTRO
};
enum class ecEnumSituacaoRetorno { ERRO, PROCESSADO };
// One overload per enum, chosen only by the argument's type; every value of an enum yields the
// same full list.
QStringList NomesEnum(enumFixoFlexivel);
QStringList NomesEnum(enumSituacaoTabloide);
QStringList NomesEnum(enumTabloideProdutosAlterados);
QStringList NomesEnum(enumRetornoConsulta);
QStringList NomesEnum(enumSituacaoTransmissao);
QStringList NomesEnum(enumTipoLista);
QStringList NomesEnum(enumResultadoTransmissao);
QStringList NomesEnum(enumTipoMovimentacaoTransmissao);
QStringList NomesEnum(enumTipoTransmissao);
QStringList NomesEnum(enumRetornoTransmissao);
QStringList NomesEnum(enumSituacaoPBM);
QStringList NomesEnum(enumPbmProdutosAlterados);
QStringList NomesEnum(enumSituacao);
QStringList NomesEnum(ecEnumSituacaoRetorno);

// The message block most answers carry, and the whole answer of inserirProduto. A data member may
// share its struct's name only while the struct declares no constructor, so adding one here would
// make the member mensagem ill-formed.
struct mensagem {
    Texto codigoDaMensagem, correcao, mensagem;
    Inteiro tipoDaMensagem;
    // Each campos is the single place where element order lives: the visitor sees elements in the
    // order of these calls, and a member left out here is never passed to it.
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("codigoDaMensagem", s.codigoDaMensagem);
        v.campo("correcao", s.correcao);
        v.campo("mensagem", s.mensagem);
        v.campo("tipoDaMensagem", s.tipoDaMensagem);
    }
};

// The barcodes and description shared by the products of a tabloid and of a programme list.
struct codigosProdutoTransmissao {
    Texto apresentacao, codigoBarras1, codigoBarras2, codigoBarras3, codigoBarras4, codigoBarrasPrincipal,
        descricao;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("apresentacao", s.apresentacao);
        v.campo("codigoBarras1", s.codigoBarras1);
        v.campo("codigoBarras2", s.codigoBarras2);
        v.campo("codigoBarras3", s.codigoBarras3);
        v.campo("codigoBarras4", s.codigoBarras4);
        v.campo("codigoBarrasPrincipal", s.codigoBarrasPrincipal);
        v.campo("descricao", s.descricao);
    }
};

// campos first runs the base's seven barcode and description elements with the same s, then adds
// operacao and precoVenda; a new base member therefore reaches every derived struct.
struct tabloideProdutosTransmissao : codigosProdutoTransmissao {
    std::optional<enumTabloideProdutosAlterados> operacao;
    Decimal precoVenda;
    template <class V, class S>
    static void campos(V& v, S& s) {
        codigosProdutoTransmissao::campos(v, s);
        v.campo("operacao", s.operacao);
        v.campo("precoVenda", s.precoVenda);
    }
};
using Produto = tabloideProdutosTransmissao;

// One tabloid. Its two lists reach the visitor before the tab* elements, and the element name
// keeps the capital P of Produtos.
struct tabloideTransmissao {
    std::vector<QString> cnpjsLiberados;
    std::vector<Produto> Produtos;
    DataHora tabDataFinal, tabDataInicial;
    Texto tabDescricao;
    DataHora tabDtUltimaAlteracao;
    std::optional<enumFixoFlexivel> tabFlexivel;
    Inteiro tabId;
    std::optional<enumSituacaoTabloide> tabSituacao;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.lista("cnpjsLiberados", s.cnpjsLiberados);
        v.lista("Produtos", s.Produtos);
        v.campo("tabDataFinal", s.tabDataFinal);
        v.campo("tabDataInicial", s.tabDataInicial);
        v.campo("tabDescricao", s.tabDescricao);
        v.campo("tabDtUltimaAlteracao", s.tabDtUltimaAlteracao);
        v.campo("tabFlexivel", s.tabFlexivel);
        v.campo("tabId", s.tabId);
        v.campo("tabSituacao", s.tabSituacao);
    }
};
using Tabloide = tabloideTransmissao;

// The answer shared by consultarTabloidesTodos, consultarTabloideAlterados, ECConsultaProdutos and
// consultaTabloides.
struct tabloideTransmissaoCG {
    // The type is qualified because the member takes the name mensagem; an unqualified name would
    // change meaning inside the class, which the language forbids. The same holds wherever a
    // member is named after the struct it holds.
    std::optional<VentrioWS::mensagem> mensagem;
    std::vector<Tabloide> Tabloides;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("mensagem", s.mensagem);
        v.lista("Tabloides", s.Tabloides);
    }
};

// One error row of a transmission; listaErros holds these under the alias erros.
struct transmissaoErros {
    Inteiro idTransmissaoItem;
    Texto treErro;
    Inteiro treId, treLinhaErro;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("idTransmissaoItem", s.idTransmissaoItem);
        v.campo("treErro", s.treErro);
        v.campo("treId", s.treId);
        v.campo("treLinhaErro", s.treLinhaErro);
    }
};
using erros = transmissaoErros;

// The body of a protocol answer: the lookup result and the processing state of that protocol.
struct mensagemRetornoConsultaProtocolo {
    Texto mensagem;
    Inteiro numeroProtocolo;
    std::optional<enumRetornoConsulta> retornoConsulta;
    std::optional<enumSituacaoTransmissao> situacaoTransmissao;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("mensagem", s.mensagem);
        v.campo("numeroProtocolo", s.numeroProtocolo);
        v.campo("retornoConsulta", s.retornoConsulta);
        v.campo("situacaoTransmissao", s.situacaoTransmissao);
    }
};

// The answer of both consultarProtocoloTransmissao and consultarProtocoloTransmissaoPorData: the
// errors list first, then the body.
struct mensagemRetornoConsultaProtocoloCG {
    std::vector<erros> listaErros;
    std::optional<VentrioWS::mensagemRetornoConsultaProtocolo> mensagemRetorno;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.lista("listaErros", s.listaErros);
        v.campo("mensagemRetorno", s.mensagemRetorno);
    }
};

// The header of a price list, one level below listaPrecoCG; percentualICMS is a Currency value.
struct dadosLista {
    Inteiro codigo;
    Texto descricao;
    Decimal percentualICMS;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("codigo", s.codigo);
        v.campo("descricao", s.descricao);
        v.campo("percentualICMS", s.percentualICMS);
    }
};

// Here the auxiliary barcodes are a list of plain strings, whereas produtoRegistro wraps each one
// in a codigoAuxiliar.
struct produtoListaPreco {
    Texto codigoBarrasPrincipal;
    std::vector<QString> codigosdeBarraAuxiliares;
    Decimal comissao, markup, precoFabrica, precoMaximoConsumidor, precoVenda;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("codigoBarrasPrincipal", s.codigoBarrasPrincipal);
        v.lista("codigosdeBarraAuxiliares", s.codigosdeBarraAuxiliares);
        v.campo("comissao", s.comissao);
        v.campo("markup", s.markup);
        v.campo("precoFabrica", s.precoFabrica);
        v.campo("precoMaximoConsumidor", s.precoMaximoConsumidor);
        v.campo("precoVenda", s.precoVenda);
    }
};
using produto2 = produtoListaPreco;

struct listaPrecoCG {
    std::optional<VentrioWS::dadosLista> dadosLista;
    std::vector<produto2> listaDeProdutos;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("dadosLista", s.dadosLista);
        v.lista("listaDeProdutos", s.listaDeProdutos);
    }
};

// The answer of consultarListaDePrecos and consultarListaDePrecosGeral; the list header and its
// products sit one level down, in listaPrecoCG.
struct mensagemRetornoConsultaListaPrecoCG {
    std::optional<VentrioWS::listaPrecoCG> listaPrecoCG;
    std::optional<VentrioWS::mensagem> mensagem;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("listaPrecoCG", s.listaPrecoCG);
        v.campo("mensagem", s.mensagem);
    }
};

// A file answer whose dados holds raw bytes. It is returned by arquivoDeProdutos, its ZIP, ZIP2
// and ZIP3 forms, consultarProdutoFabricantes and arquivoDeProdutosComPrecoControladoAlterado;
// arquivoDeProdutosCG2 names this same type.
struct arquivoDeProdutosCG {
    Bytes dados;
    std::optional<VentrioWS::mensagem> mensagem;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("dados", s.dados);
        v.campo("mensagem", s.mensagem);
    }
};
using arquivoDeProdutosCG2 = arquivoDeProdutosCG;

// The answer of setarDadosCargaMovimentacao: the result and kind of movement, with a date and a
// message.
struct retornoSetarDadosCargaMovimentacao {
    std::optional<bool> contemDados;
    DataHora data;
    std::optional<VentrioWS::mensagem> mensagem;
    std::optional<enumResultadoTransmissao> resultado;
    std::optional<enumTipoMovimentacaoTransmissao> tipoMovimentacao;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("contemDados", s.contemDados, Marca::Sempre);
        v.campo("data", s.data);
        v.campo("mensagem", s.mensagem);
        v.campo("resultado", s.resultado);
        v.campo("tipoMovimentacao", s.tipoMovimentacao);
    }
};

// The answer of enviarDados and enviarDados20: the receipt result, a protocol number and a text.
struct mensagemRetornoTransmissao {
    Texto mensagem;
    Inteiro numeroProtocolo;
    std::optional<enumRetornoTransmissao> retornoTransmissao;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("mensagem", s.mensagem);
        v.campo("numeroProtocolo", s.numeroProtocolo);
        v.campo("retornoTransmissao", s.retornoTransmissao);
    }
};

// The maker block, nested once in produtoRegistro.
struct fabricanteProduto {
    Texto CNPJ, nomeFantasia, razaoSocial;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("CNPJ", s.CNPJ);
        v.campo("nomeFantasia", s.nomeFantasia);
        v.campo("razaoSocial", s.razaoSocial);
    }
};

// Wraps one auxiliary barcode, so each list entry becomes its own codigoAux element.
struct codigoAuxiliar {
    Texto codigoAux;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("codigoAux", s.codigoAux);
    }
};

// One active substance listed in a produtoRegistro.
struct substancia {
    Texto CAS, nome, numeroDCB;
    std::optional<bool> principal;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("CAS", s.CAS);
        v.campo("nome", s.nome);
        v.campo("numeroDCB", s.numeroDCB);
        v.campo("principal", s.principal, Marca::Sempre);
    }
};

// A full product record. It goes out as the argument of inserirProduto and comes back inside
// produtoTransmissaoCG, and both directions use this one campos.
struct produtoRegistro {
    Texto apresentacao, codigoBarrasPrincipal;
    std::vector<codigoAuxiliar> codigoDeBarraAuxiliaresEnvio;
    Texto codigoMS;
    Decimal comissao;
    DataHora dataCadastro, dataUltimaAlteracao;
    Texto descricao, descricaoTipoProduto;
    std::optional<VentrioWS::fabricanteProduto> fabricanteProduto;
    Inteiro fracao, idGrupoPrincipal, lista;
    std::vector<substancia> listaSubstancias;
    Decimal markup;
    Texto nomeGrupoPrincipal;
    Inteiro numeroNCM;
    Texto portaria;
    Inteiro precoControladoCentral;
    Decimal precoFabrica, precoMaximoConsumidor, precoVenda;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("apresentacao", s.apresentacao);
        v.campo("codigoBarrasPrincipal", s.codigoBarrasPrincipal);
        // The two lists sit among the single elements in wire order, not at the end.
        v.lista("codigoDeBarraAuxiliaresEnvio", s.codigoDeBarraAuxiliaresEnvio);
        v.campo("codigoMS", s.codigoMS);
        v.campo("comissao", s.comissao);
        v.campo("dataCadastro", s.dataCadastro);
        v.campo("dataUltimaAlteracao", s.dataUltimaAlteracao);
        v.campo("descricao", s.descricao);
        v.campo("descricaoTipoProduto", s.descricaoTipoProduto);
        v.campo("fabricanteProduto", s.fabricanteProduto);
        v.campo("fracao", s.fracao);
        v.campo("idGrupoPrincipal", s.idGrupoPrincipal);
        v.campo("lista", s.lista);
        v.lista("listaSubstancias", s.listaSubstancias);
        v.campo("markup", s.markup);
        v.campo("nomeGrupoPrincipal", s.nomeGrupoPrincipal);
        v.campo("numeroNCM", s.numeroNCM);
        v.campo("portaria", s.portaria);
        v.campo("precoControladoCentral", s.precoControladoCentral);
        v.campo("precoFabrica", s.precoFabrica);
        v.campo("precoMaximoConsumidor", s.precoMaximoConsumidor);
        v.campo("precoVenda", s.precoVenda);
    }
};

// A main barcode plus plain-string auxiliaries, used inside produtoTransmissaoCG, produtoPrincipal
// and registroProduto.
struct produtoSimples {
    Texto codigoBarrasPrincipal;
    std::vector<QString> codigosdeBarraAuxiliares;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("codigoBarrasPrincipal", s.codigoBarrasPrincipal);
        v.lista("codigosdeBarraAuxiliares", s.codigosdeBarraAuxiliares);
    }
};

// The product found plus its alternatives; it sits inside the answer of consultaProduto.
struct produtoTransmissaoCG {
    std::optional<VentrioWS::produtoRegistro> produtoRegistro;
    std::vector<produtoSimples> produtosAlternativos;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("produtoRegistro", s.produtoRegistro);
        v.lista("produtosAlternativos", s.produtosAlternativos);
    }
};

// The answer of consultaProduto.
struct mensagemRetornoConsultaProdutoCG {
    std::optional<VentrioWS::mensagem> mensagem;
    std::optional<VentrioWS::produtoTransmissaoCG> produtoTransmissaoCG;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("mensagem", s.mensagem);
        v.campo("produtoTransmissaoCG", s.produtoTransmissaoCG);
    }
};

// The programme-list counterpart of tabloideProdutosTransmissao: the same base elements first,
// then mensagem (plain text here, not the mensagem struct), operacao and percentualDesconto.
struct pbmProdutosTransmissao : codigosProdutoTransmissao {
    Texto mensagem;
    std::optional<enumPbmProdutosAlterados> operacao;
    Decimal percentualDesconto;
    template <class V, class S>
    static void campos(V& v, S& s) {
        codigosProdutoTransmissao::campos(v, s);
        v.campo("mensagem", s.mensagem);
        v.campo("operacao", s.operacao);
        v.campo("percentualDesconto", s.percentualDesconto);
    }
};
using Produto3 = pbmProdutosTransmissao;

// One programme list; unlike the tabloid, its Produtos list reaches the visitor last.
struct pbmTransmissao {
    DataHora pbmDtUltimaAlteracao;
    Inteiro pbmId;
    Texto pbmNome;
    std::optional<enumSituacaoPBM> pbmSituacao;
    std::vector<Produto3> Produtos;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("pbmDtUltimaAlteracao", s.pbmDtUltimaAlteracao);
        v.campo("pbmId", s.pbmId);
        v.campo("pbmNome", s.pbmNome);
        v.campo("pbmSituacao", s.pbmSituacao);
        v.lista("Produtos", s.Produtos);
    }
};
using PBM = pbmTransmissao;

// The answer of consultarPbmAlterados and consultaPbms.
struct pbmTransmissaoCG {
    std::optional<VentrioWS::mensagem> mensagem;
    std::vector<PBM> PBMS;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("mensagem", s.mensagem);
        v.lista("PBMS", s.PBMS);
    }
};

// Adds one nesting level around produtoSimples, which appears as its only element.
struct produtoPrincipal {
    std::optional<VentrioWS::produtoSimples> produtoSimples;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("produtoSimples", s.produtoSimples);
    }
};

struct registroProduto {
    std::optional<VentrioWS::produtoPrincipal> produtoPrincipal;
    std::vector<produtoSimples> produtosAlternativos;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("produtoPrincipal", s.produtoPrincipal);
        v.lista("produtosAlternativos", s.produtosAlternativos);
    }
};

// The answer of listaProdutosAlternativos: one registroProduto per main product, each with its
// alternatives.
struct mensagemRetornoConsultaProdutosAlternativosCG {
    std::vector<registroProduto> listaProdutosAlternativosCG;
    std::optional<VentrioWS::mensagem> mensagem;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.lista("listaProdutosAlternativosCG", s.listaProdutosAlternativosCG);
        v.campo("mensagem", s.mensagem);
    }
};

// The answer of ECAtualizarEstoque; listaErroVanon is a list of plain strings.
struct mensagemRetornoECVanon {
    std::optional<ecEnumSituacaoRetorno> enumRetorno;
    std::vector<QString> listaErroVanon;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("enumRetorno", s.enumRetorno);
        v.lista("listaErroVanon", s.listaErroVanon);
    }
};

// The answer of consultarSituacaoAssociado.
struct consultarSituacaoAssociadoCG {
    std::vector<VentrioWS::mensagem> mensagens;
    std::optional<enumSituacao> situacao;
    template <class V, class S>
    static void campos(V& v, S& s) {
        // This list and verificarMovimentosCG::mensagens are the only ones given Marca::Anulavel;
        // the others use lista's default.
        v.lista("mensagens", s.mensagens, Marca::Anulavel);
        v.campo("situacao", s.situacao);
    }
};

// The answer of verificarMovimentos; it carries both a single mensagem and a list of mensagens.
struct verificarMovimentosCG {
    std::optional<VentrioWS::mensagem> mensagem;
    std::vector<VentrioWS::mensagem> mensagens;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("mensagem", s.mensagem);
        v.lista("mensagens", s.mensagens, Marca::Anulavel);
    }
};

// Who calls: the five parameters most operations begin with.
struct TAssociado {
    // Defaults are 0 and empty strings, and Associado passes them as they stand, in the declared
    // order.
    std::int32_t idVentrio = 0;
    std::int32_t idAssociado = 0;
    std::int32_t idAssociacao = 0;
    QString cnpjAssociado;
    QString cnpjAssociacao;
};

// The service's operations over a client; each raises Exception on a transport failure, a fault or
// an answer that cannot be read.
class TransmissaoWS {
public:
    // The service at `endereco` through `cliente` (one is created when none is given).
    explicit TransmissaoWS(const QString& endereco, std::shared_ptr<TClienteSOAPVexo> cliente = nullptr);
    // A reference into the owned service, valid while this object lives; the constructor always
    // creates servico_.
    TServicoVexo& Servico() { return *servico_; }

    // Like consultarProtocoloTransmissao, it takes loose arguments instead of a TAssociado; only
    // idVentrio and chave are sent.
    tabloideTransmissaoCG consultarTabloidesTodos(std::int32_t idVentrio, const QString& chave);
    mensagemRetornoConsultaProtocoloCG consultarProtocoloTransmissao(
        std::int32_t idVentrio, std::int32_t numeroProtocolo, std::int32_t idAssociado,
        std::int32_t idAssociacao, const QString& cnpjAssociado, const QString& cnpjAssociacao);
    mensagemRetornoConsultaListaPrecoCG consultarListaDePrecos(const TAssociado& a, enumTipoLista tipoLista);
    tabloideTransmissaoCG consultarTabloideAlterados(const TAssociado& a);
    arquivoDeProdutosCG arquivoDeProdutosZIP(const TAssociado& a);
    mensagemRetornoConsultaListaPrecoCG consultarListaDePrecosGeral(const TAssociado& a);
    mensagemRetornoConsultaProtocoloCG consultarProtocoloTransmissaoPorData(const TAssociado& a,
                                                                            const QDateTime& dataMovimento);
    // Returns true or false from the service's bare answer; any other text raises Exception.
    bool healthCheck();
    retornoSetarDadosCargaMovimentacao setarDadosCargaMovimentacao(const TAssociado& a, const QString& chave);
    arquivoDeProdutosCG2 arquivoDeProdutosZIP2(const TAssociado& a);
    mensagemRetornoTransmissao enviarDados20(const TAssociado& a, const QByteArray& arquivoDeDados,
                                             enumTipoTransmissao tipoCarga);
    arquivoDeProdutosCG arquivoDeProdutosZIP3(const TAssociado& a);
    mensagemRetornoConsultaProdutoCG consultaProduto(const TAssociado& a, const QString& codigoBarras);
    mensagemRetornoTransmissao enviarDados(const TAssociado& a, const QByteArray& arquivoDeDados,
                                           enumTipoTransmissao tipoCarga);
    pbmTransmissaoCG consultarPbmAlterados(const TAssociado& a);
    arquivoDeProdutosCG consultarProdutoFabricantes(const TAssociado& a);
    verificarMovimentosCG verificarMovimentos(const TAssociado& a, const QDateTime& dataVerificar,
                                              const QString& chave);
    tabloideTransmissaoCG ECConsultaProdutos(const TAssociado& a);
    mensagem inserirProduto(const TAssociado& a, const produtoRegistro& registro);
    pbmTransmissaoCG consultaPbms(const TAssociado& a);
    tabloideTransmissaoCG consultaTabloides(const TAssociado& a);
    consultarSituacaoAssociadoCG consultarSituacaoAssociado(const TAssociado& a);
    arquivoDeProdutosCG arquivoDeProdutos(const TAssociado& a);
    mensagemRetornoECVanon ECAtualizarEstoque(const TAssociado& a, const QByteArray& arquivoDeDados);
    mensagemRetornoConsultaProdutosAlternativosCG listaProdutosAlternativos(const TAssociado& a);
    arquivoDeProdutosCG arquivoDeProdutosComPrecoControladoAlterado(const TAssociado& a);

private:
    // Defined in uClass_VentrioWS.cpp, so it is instantiated only for the result types used there.
    template <class R>
    R chamar(const char* operacao, const SOAPVexo::TParametros& p);
    // The owned service; the client it wraps is shared through the shared_ptr given to the
    // constructor.
    std::unique_ptr<TServicoVexo> servico_;
};

}  // namespace VentrioWS
