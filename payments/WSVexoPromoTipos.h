#pragma once
// The typed operations of the two promotion services: the store service PromoVexoWS (its messages
// unqualified in the service's namespace) and the head-office WCF service IVexoPromo (its data
// contracts in the Vexo.WCF.Farma and Vexo.WCF.Classes namespaces). Element names are the wire's,
// the services' misspellings included.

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

namespace PromoVexoWS {

using SOAPVexo::Marca;
using Texto = std::optional<QString>;
using Inteiro = std::optional<std::int32_t>;
using Longo = std::optional<std::int64_t>;
using DataHora = std::optional<QDateTime>;
using Decimal = std::optional<Currency>;

enum class eTipoRetornoTO { SUCESSO, FALHA };
enum class eSituacaoPromocaoTO { EM_CRIACAO, LIBERADA, CANCELADA };
enum class eTipoDescontoAplicado { VALOR, PERCENTUAL };
enum class eSituacaoProtocoloTO {
    AGUARDANDO_PROCESSAMENTO,
    PROCESSANDO,
    PROCESSADA_SUCESSO,
    PROCESSADA_ERRO
};
enum class eSituacaoLojaParticipante { NAO_RESPONDIDO, ACEITO, RECUSADO };
QStringList NomesEnum(eTipoRetornoTO);
QStringList NomesEnum(eSituacaoPromocaoTO);
QStringList NomesEnum(eTipoDescontoAplicado);
QStringList NomesEnum(eSituacaoProtocoloTO);
QStringList NomesEnum(eSituacaoLojaParticipante);

struct produtoTO {
    Texto codigoBarra, nome;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("codigoBarra", s.codigoBarra, Marca::Anulavel);
        v.campo("nome", s.nome, Marca::Anulavel);
    }
};

struct erroArquivoMovimentacaoTO {
    Inteiro linha;
    Texto erro;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("linha", s.linha, Marca::Anulavel);
        v.campo("erro", s.erro, Marca::Anulavel);
    }
};

// The conditions: a quantity (named per kind) and the products.
template <const char* kQuantidade>
struct condicaoTO {
    Inteiro quantidade;
    std::vector<produtoTO> produtos;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo(kQuantidade, s.quantidade);
        v.lista("produtos", s.produtos, Marca::Anulavel);
    }
};
inline constexpr char kQuantidade[] = "quantidade";
inline constexpr char kQuantidadeLevar[] = "quantidadeLevar";
using condicaoDescontoPrecoTO = condicaoTO<kQuantidade>;
using condicaoLevePagueTO = condicaoTO<kQuantidadeLevar>;
using condicaoPackVirtualTO = condicaoTO<kQuantidade>;

// The four amounts every benefit carries.
struct valoresBeneficioTO {
    Decimal valorDesconto, valorAnterior, valorAgora, valorReembolso;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("valorDesconto", s.valorDesconto, Marca::Anulavel);
        v.campo("valorAnterior", s.valorAnterior, Marca::Anulavel);
        v.campo("valorAgora", s.valorAgora, Marca::Anulavel);
        v.campo("valorReembolso", s.valorReembolso, Marca::Anulavel);
    }
};

struct beneficioDescontoPrecoTO : valoresBeneficioTO {
    std::optional<eTipoDescontoAplicado> tipoDescontoAplicado;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("tipoDescontoAplicado", s.tipoDescontoAplicado, Marca::Anulavel);
        valoresBeneficioTO::campos(v, s);
    }
};

struct beneficioLevePagueTO : valoresBeneficioTO {
    Inteiro quantidadePagar;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("quantidadePagar", s.quantidadePagar, Marca::Anulavel);
        valoresBeneficioTO::campos(v, s);
    }
};

struct beneficioPackVirtualTO : valoresBeneficioTO {
    std::vector<produtoTO> produtos;
    template <class V, class S>
    static void campos(V& v, S& s) {
        valoresBeneficioTO::campos(v, s);
        v.lista("produtos", s.produtos, Marca::Anulavel);
    }
};

template <class C, class B>
struct promocaoTO {
    Longo id;
    Texto nome, descricao;
    DataHora dataInicial, dataFinal, dataLimiteAdesao;
    std::optional<eSituacaoPromocaoTO> situacao;
    std::optional<C> condicao;
    std::optional<B> beneficio;
    std::optional<eSituacaoLojaParticipante> respostaLoja;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("id", s.id, Marca::Anulavel);
        v.campo("nome", s.nome, Marca::Anulavel);
        v.campo("descricao", s.descricao, Marca::Anulavel);
        v.campo("dataInicial", s.dataInicial, Marca::Anulavel);
        v.campo("dataFinal", s.dataFinal, Marca::Anulavel);
        v.campo("dataLimiteAdesao", s.dataLimiteAdesao, Marca::Anulavel);
        v.campo("situacao", s.situacao, Marca::Anulavel);
        v.campo("condicao", s.condicao, Marca::Anulavel);
        v.campo("beneficio", s.beneficio, Marca::Anulavel);
        v.campo("respostaLoja", s.respostaLoja, Marca::Anulavel);
    }
};
using promocaoDescontoPrecoTO = promocaoTO<condicaoDescontoPrecoTO, beneficioDescontoPrecoTO>;
using promocaoLevePagueTO = promocaoTO<condicaoLevePagueTO, beneficioLevePagueTO>;
using promocaoPackVirtualTO = promocaoTO<condicaoPackVirtualTO, beneficioPackVirtualTO>;

// What every answer of the store service begins with.
struct retornoTO {
    std::optional<eTipoRetornoTO> tipoRetorno;
    Texto codigoMensagem, mensagem;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("tipoRetorno", s.tipoRetorno, Marca::Anulavel);
        v.campo("codigoMensagem", s.codigoMensagem);
        v.campo("mensagem", s.mensagem);
    }
};
using retornoConsultarLojaTO = retornoTO;
using retornoAceitarPromocaoTO = retornoTO;

struct retornoEnviarMovimentosPromocoesTO : retornoTO {
    Inteiro numerProtocolo;
    template <class V, class S>
    static void campos(V& v, S& s) {
        retornoTO::campos(v, s);
        v.campo("numerProtocolo", s.numerProtocolo);
    }
};

// The promotions of an answer; the refusal's answer names its last list "promocoesPackViertual".
template <const char* kPackVirtual>
struct retornoPromocoesTO : retornoTO {
    std::vector<promocaoDescontoPrecoTO> promocoesDescontoPreco;
    std::vector<promocaoLevePagueTO> promocoesLevePague;
    std::vector<promocaoPackVirtualTO> promocoesPackVirtual;
    template <class V, class S>
    static void campos(V& v, S& s) {
        retornoTO::campos(v, s);
        v.lista("promocoesDescontoPreco", s.promocoesDescontoPreco);
        v.lista("promocoesLevePague", s.promocoesLevePague);
        v.lista(kPackVirtual, s.promocoesPackVirtual);
    }
};
inline constexpr char kPromocoesPackVirtual[] = "promocoesPackVirtual";
inline constexpr char kPromocoesPackViertual[] = "promocoesPackViertual";
using retornoConsultarPromocoesTO = retornoPromocoesTO<kPromocoesPackVirtual>;
using retornoRecusarPromocaoTO = retornoPromocoesTO<kPromocoesPackViertual>;

struct retornoConsultarProtocoloTO : retornoTO {
    std::optional<eSituacaoProtocoloTO> situacao;
    std::vector<erroArquivoMovimentacaoTO> erros;
    template <class V, class S>
    static void campos(V& v, S& s) {
        retornoTO::campos(v, s);
        v.campo("situacao", s.situacao);
        v.lista("erros", s.erros);
    }
};

// The store service's operations over a client (GetPromoVexoWS). Each call raises Exception on a
// transport failure, a fault or an answer that cannot be read.
class TPromoVexoWS {
public:
    explicit TPromoVexoWS(std::unique_ptr<TServicoVexo> servico) : servico_(std::move(servico)) {}
    TServicoVexo& Servico() { return *servico_; }

    retornoEnviarMovimentosPromocoesTO enviarMovimentosPromocoes(const QString& cnpjLoja,
                                                                 const QString& chave,
                                                                 const QDateTime& dataMovimento,
                                                                 const QByteArray& arquivo);
    retornoConsultarPromocoesTO consultarPromocoes(const QString& cnpjLoja, const QString& chave);
    retornoConsultarProtocoloTO consultarProtocolo(const QString& cnpjLoja, const QString& chave,
                                                   std::int32_t numeroProtocolo);
    retornoConsultarLojaTO aceitarRejeitarAditivoPromocao(std::int32_t codigoVentrio, const QString& cnpjLoja,
                                                          const QString& usuario, const QString& chave,
                                                          std::int32_t aditivo);
    retornoRecusarPromocaoTO recusarPromocao(const QString& cnpjLoja, const QString& chave,
                                             std::int32_t idPromocao, const QString& observacoes);
    retornoAceitarPromocaoTO aceitarPromocao(const QString& cnpjLoja, const QString& chave,
                                             std::int32_t idPromocao, const QString& observacoes);

private:
    std::unique_ptr<TServicoVexo> servico_;
};

}  // namespace PromoVexoWS

namespace IVexoPromoWCF {

using SOAPVexo::Marca;
using Texto = std::optional<QString>;

struct ResponseValidaUsuario {
    Texto Status, ErrorMessage, Token;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("Status", s.Status);
        v.campo("ErrorMessage", s.ErrorMessage);
        v.campo("Token", s.Token);
    }
};

struct Response {
    Texto Status, ErrorMessage;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("Status", s.Status);
        v.campo("ErrorMessage", s.ErrorMessage);
    }
};

struct ResponseContatoVexoPromo {
    Texto Status, Message;
    std::optional<std::int32_t> TipoRetorno;
    Texto NomeContato, EmailContato;
    std::optional<bool> UsuarioMaster;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("Status", s.Status);
        v.campo("Message", s.Message);
        v.campo("TipoRetorno", s.TipoRetorno);
        v.campo("NomeContato", s.NomeContato);
        v.campo("EmailContato", s.EmailContato);
        v.campo("UsuarioMaster", s.UsuarioMaster);
    }
};

struct DadosCliFor {
    Texto CNPJ, InsEstadual, InscMunicipal, NomeFantasia, RazaoSocial, Usuario;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("CNPJ", s.CNPJ);
        v.campo("InsEstadual", s.InsEstadual);
        v.campo("InscMunicipal", s.InscMunicipal);
        v.campo("NomeFantasia", s.NomeFantasia);
        v.campo("RazaoSocial", s.RazaoSocial);
        v.campo("Usuario", s.Usuario);
    }
};

struct DadosEndereco {
    Texto Bairro, CEP, Cidade, Complemento, Endereco, Numero, UF;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("Bairro", s.Bairro);
        v.campo("CEP", s.CEP);
        v.campo("Cidade", s.Cidade);
        v.campo("Complemento", s.Complemento);
        v.campo("Endereco", s.Endereco);
        v.campo("Numero", s.Numero);
        v.campo("UF", s.UF);
    }
};

struct DadosContato {
    Texto DDD1, DDD2, Email, Telefone1, Telefone2;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("DDD1", s.DDD1);
        v.campo("DDD2", s.DDD2);
        v.campo("Email", s.Email);
        v.campo("Telefone1", s.Telefone1);
        v.campo("Telefone2", s.Telefone2);
    }
};

struct DadosBancarios {
    Texto Agencia, Banco, NumeroConta;
    std::optional<bool> PossuiConta;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("Agencia", s.Agencia);
        v.campo("Banco", s.Banco);
        v.campo("NumeroConta", s.NumeroConta);
        v.campo("PossuiConta", s.PossuiConta);
    }
};

struct Dados {
    std::optional<DadosCliFor> CliFor;
    std::optional<DadosEndereco> Endereco;
    std::optional<DadosContato> Contato;
    std::optional<IVexoPromoWCF::DadosBancarios> DadosBancarios;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("CliFor", s.CliFor);
        v.campo("Endereco", s.Endereco);
        v.campo("Contato", s.Contato);
        v.campo("DadosBancarios", s.DadosBancarios);
    }
};

struct DadosAceite {
    Texto CNPJ, RazaoSocial, Usuario;
    std::optional<QDateTime> DataHora;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("CNPJ", s.CNPJ);
        v.campo("RazaoSocial", s.RazaoSocial);
        v.campo("Usuario", s.Usuario);
        v.campo("DataHora", s.DataHora);
    }
};

struct DadosCadastroIntranet {
    Texto Nome, CPF, EmailAcesso, CNPJVinculo;
    std::optional<bool> Master;
    Texto UsuarioSistema;
    template <class V, class S>
    static void campos(V& v, S& s) {
        v.campo("Nome", s.Nome);
        v.campo("CPF", s.CPF);
        v.campo("EmailAcesso", s.EmailAcesso);
        v.campo("CNPJVinculo", s.CNPJVinculo);
        v.campo("Master", s.Master);
        v.campo("UsuarioSistema", s.UsuarioSistema);
    }
};

// The head-office service's operations over a client (GetIVexoPromo); they raise as the store's do.
class TIVexoPromo {
public:
    explicit TIVexoPromo(std::unique_ptr<TServicoVexo> servico) : servico_(std::move(servico)) {}
    TServicoVexo& Servico() { return *servico_; }

    ResponseValidaUsuario ValidaUsuario(const QString& usuario, const QString& senhaCriptografada);
    Response AtualizaDadosVexoPromo(const Dados& request, const QString& token);
    Response AceiteVexoPromo(const DadosAceite& request, const QString& token);
    ResponseContatoVexoPromo BuscaDadosContato(const QString& CPF, const QString& CNPJ,
                                               const QString& UsuarioSistema, const QString& token);
    Response CadastrarAcessoIntranet(const DadosCadastroIntranet& request, const QString& token);

private:
    std::unique_ptr<TServicoVexo> servico_;
};

}  // namespace IVexoPromoWCF
