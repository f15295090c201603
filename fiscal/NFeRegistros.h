#pragma once
// Records that the fiscal and consumer-fiscal classes fill and hand to the engine library: the
// NF-e and NFC-e configuration, one record per block of an NF-e (each field named after the engine
// key that sends it, without "CNFe_"), the engine's replies and the stored NF-e record, with the
// routines that give them their defaults. Block records hold the program's own enumeration
// ordinals; the engine commands convert them. Dates are QDate/QDateTime; an unset one (invalid) is
// day 0, 30/12/1899, as the engine reads it.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>

#include "framework/Currency.h"

struct TReg_Certificado {
    std::uint8_t Tipo = 0;
    QString NumeroSerie;
    QString Senha;                 // deciphered
    std::int32_t DataEmissao = 0;  // day counts
    std::int32_t DataValidade = 0;
    QString NomeArquivo;
    QString MD5;
    QString Caminho;  // path or certificate data
    QString Mensagem;
    QString CNPJ;  // the holder's, as the engine read it from the certificate
};

struct TReg_RespTecnico {
    std::int32_t Id = 0;
    QString CNPJ;
    QString Contato;
    QString Email;
    QString Telefone;
    std::int32_t Situacao = 0;
};

struct TReg_CSRT {
    QString UF;
    std::int32_t Id = 0;
    QString Codigo;
    std::int32_t Situacao = 0;
};

struct TReg_CertificadoTerminal {
    QString Filial;
    QString Terminal;
    bool Configurado = false;
    bool Instalar = false;
    std::uint8_t SSLLib = 0;
    std::uint8_t SSLCryptLib = 0;
    std::uint8_t SSLHttpLib = 0;
    std::uint8_t SSLXmlSignLib = 0;
    std::uint8_t SSLType = 0;
};

struct TReg_PARNFCE {
    QString Filial;
    QString UF;
    std::uint8_t Ambiente = 1;
    std::uint8_t AmbienteTrabalho = 0;
    std::uint8_t Versao = 1;  // 1 layout 3.10, 2 layout 4.00
    bool ContingenciaAutomatica = false;
    std::uint8_t TipoContingencia = 0;
    QString Justificativa;
    bool EnvioAutomatico = false;
    std::int32_t Timeout = 0;
    std::int32_t TempoContingenciaAutomatica = 0;
    TReg_Certificado Certificado;
    QString ProxyHost;
    std::int32_t ProxyPorta = 0;
    QString ProxyUsuario;
    QString ProxySenha;
    QString ServidorEmail;
    std::int32_t PortaEmail = 0;
    std::uint8_t TipoConexaoEmail = 0;
    QString UsuarioEmail;
    QString SenhaEmail;  // deciphered
    QString AssuntoEmail;
    QString MensagemEmail;
    QString TerminalEmail;
    QString IdentToken;
    QString Token;
    QString MensagemDanfe;
    bool SomenteViaCliente = false;
    bool DanfeImprimeEmail = true;
    bool PermitirConjugadaICMSISS = false;
    bool PermitirPuramenteISS = false;
    std::int32_t Transportadora = 0;
    std::uint8_t VersaoQRCode = 0;
    std::uint8_t SSLLib = 0;
    std::uint8_t SSLCryptLib = 0;
    std::uint8_t SSLHttpLib = 0;
    std::uint8_t SSLXmlSignLib = 0;
    std::uint8_t SSLType = 0;
    QString JustificativaManual;
    TReg_RespTecnico RespTecnico;
    TReg_CSRT CSRT;
    bool VendaNaoPresencial = false;
};

void Limpa_Registro_Certificado(TReg_Certificado& reg);
void Limpa_Registro_RespTecnico(TReg_RespTecnico& reg);
void Limpa_Registro_CSRT(TReg_CSRT& reg);
void Limpa_Registro_CertificadoTerminal(TReg_CertificadoTerminal& reg);
// Everything empty, 0 or false except environment 1, version 1 and the DANFE printed with the e-mail.
void Limpa_Registro_PARNFCE(TReg_PARNFCE& reg);

// ---- NF-e configuration of a branch ---------------------------------------------------------

struct TReg_PARNFE {
    QString Filial;
    QString UF;
    std::uint8_t Ambiente = 1;  // 0 production, 1 homologation
    std::uint8_t AmbienteTrabalho = 0;
    std::uint8_t Versao = 1;  // layout 0 = 1.10, 1 = 2.00, 2 = 3.10, 3 = 4.00; also picks the engine
    std::int32_t Timeout = 0;
    TReg_Certificado Certificado;
    std::uint8_t Orientacao_danfe = 1;
    std::uint8_t Impressao_danfe = 0;
    QString ImpressoraRede_danfe;
    QString Logo_danfe;
    QString ProxyHost;
    std::int32_t ProxyPort = 0;
    QString ProxyUser;
    QString ProxyPass;
    QString Servidor_email;
    std::int32_t Porta_email = 0;
    std::uint8_t Tipo_conexao_email = 0;
    QString Usuario_email;
    QString Senha_email;  // deciphered
    QString Assunto_email;
    QString Mensagem_email;
    bool PermitirConjugadaICMSISS = false;
    bool PermitirPuramenteISS = false;
    std::uint8_t SSLlib = 0;
    std::uint8_t SSLcryptlib = 0;
    std::uint8_t SSLhttplib = 0;
    std::uint8_t SSLxmlsignlib = 0;
    std::uint8_t SSLtype = 0;
    TReg_RespTecnico RespTecnico;
    TReg_CSRT CSRT;
    bool VendaNaoPresencial = false;
};

// ---- blocks of an NF-e ----------------------------------------------------------------------

// Identification.
struct TReg_ID {
    std::int32_t UF = 0;  // IBGE state code
    std::int32_t NF = 0;
    QString NaturezaOperacao;
    std::uint8_t IndicadorPagamento = 0;
    std::int32_t Modelo = 0;
    std::int32_t Serie = 0;
    QDateTime DataEmissao;
    QDateTime DataSaidaEntrada;
    QDateTime HoraSaidaEntrada;  // its time is sent
    std::uint8_t TipoNF = 0;     // 0 entry, 1 exit
    std::int32_t CodigoMunicipioIBGE = 0;
    std::uint8_t TipoEmissao = 0;
    std::uint8_t TipoAmbiente = 0;
    std::uint8_t FinalidadeNFe = 0;
    QString VersaoSistema;
    std::uint8_t PresencaComprador = 0;
    std::uint8_t IdDestino = 0;
    std::uint8_t IndFinal = 0;
    Currency Versao;         // layout version: 3.10, 4.00
    QString ChaveSeguranca;  // numeric code of the access key
    std::uint8_t IndicadorIntermediador = 0;
};

// The address of a party (issuer, recipient, delivery or pick-up place).
struct TReg_EnderecoNFe {
    QString EnderecoFone;
    std::int32_t EnderecoCEP = 0;
    QString EnderecoLogradouro;
    QString EnderecoNumero;
    QString EnderecoComplemento;
    QString EnderecoBairro;
    std::int32_t CodigoMunicipioIBGE = 0;
    QString Cidade;
    QString UF;  // abbreviation
    std::int32_t CodigoPais = 0;
    QString Pais;
};

// Issuer.
struct TReg_Emitente : TReg_EnderecoNFe {
    QString CNPJCPF;
    QString IE;
    QString Razao;
    QString Fantasia;
    QString IEST;
    QString IM;
    QString CNAE;
    std::uint8_t CRT = 0;
};

// Delivery or pick-up place (one layout).
struct TReg_Local : TReg_EnderecoNFe {
    QString CNPJCPF;
    QString IE;
    QString Razao;
};
struct TReg_Entrega : TReg_Local {};
struct TReg_Retirada : TReg_Local {};

// Recipient.
struct TReg_Destinatario : TReg_EnderecoNFe {
    QString CNPJCPF;
    std::uint8_t IndIEDest = 0;
    QString IE;
    QString SUFRAMA;
    QString Nome;
};

// One payment.
struct TReg_FormaPgto {
    std::uint8_t FormaPagamento = 0;  // payment kind ordinal
    Currency ValorPagamento;
    QString Cartao_CNPJ;
    std::uint8_t Cartao_Bandeira = 0;  // card brand ordinal
    QString Cartao_Autorizacao;
    std::uint8_t Tipo_Integracao = 0;
    Currency ValorTroco;
    std::uint8_t IndicadorPagamento = 0;
    QString DescricaoPagamento;
};

// One item with all its tax groups. CSTICMS, OrigemMercadoria, CSOSNIcms, CSTPIS and CSTCOFINS
// already hold the engine's codes (the builders convert them); the other enumerations are ordinals.
struct TReg_Item {
    std::int32_t SequenciaItem = 0;
    QString CodigoProduto;
    QString EAN;
    QString DescricaoProduto;
    QString NCM;
    QString EXTIPI;
    std::int32_t CFOP = 0;
    QString UnidadeComercial;
    std::int32_t QuantidadeComercial = 0;
    double ValorUnComercializacao = 0;
    Currency ValorTotalBruto;
    QString EANTributado;
    QString UnidadeTributavel;
    std::int32_t QuantidadeTributavel = 0;
    double ValorUnitarioTributacao = 0;
    Currency ValorTotalFrete;
    Currency ValorTotalSeguro;
    Currency ValorTotalOutros;
    Currency ValorDesconto;
    QString InfoAdicionalProduto;
    bool ItemServico = false;
    QString StrLotes;  // the item's lot list text as stored
    Currency PrecoMaximoConsumidor;
    QString CEST;
    QString IndEscalaRelevante;
    QString CNPJFabricante;
    QString CodBeneficioFiscal;
    std::uint8_t CSTICMS = 0;
    std::uint8_t OrigemMercadoria = 0;
    std::uint8_t ModalidadeBC = 0;
    Currency ValorBCICMS;
    Currency AliquotaICMS;
    Currency ValorICMS;
    std::uint8_t ModalidadeBCST = 0;
    Currency PercentualMVAST;
    Currency PercentualReducaoBCST;
    Currency ValorBCST;
    Currency AliquotaICMSST;
    Currency ValorICMSST;
    Currency PercentualReducaoBC;
    std::uint8_t CSOSNIcms = 0;
    Currency AliqCredSimples;
    Currency VlrCredSimples;
    Currency ValorICMSSemDiferimento;
    Currency PercentualDiferimento;
    Currency ValorICMSDiferido;
    Currency ValorBCFCP;
    Currency AliqFCP;
    Currency ValorFCP;
    Currency ValorBCFCPST;
    Currency AliqFCPST;
    Currency ValorFCPST;
    Currency ValorBCFCPSTRet;
    Currency AliqFCPSTRet;
    Currency ValorFCPSTRet;
    Currency ValorBCSTRet;
    Currency AliqSTRet;
    Currency ValorICMSSTRet;
    Currency ValorICMSSubstituto;
    Currency ValorICMSDesoneracao;
    std::uint8_t MotivoDesoneracaoICMS = 0;
    Currency ValorBCSTDestino;
    Currency ValorICMSSTDestino;
    std::int32_t TagICMSEfetivo = 0;  // 1 when the effective-ICMS group is filled
    Currency PercentualRedBCEfet;
    Currency ValorBCEfet;
    Currency AliquotaICMSEfet;
    Currency ValorICMSEfet;
    std::uint8_t CSTIPI = 0;
    QString ClasseEnquadramento;
    QString CNPJProdutor;
    QString CodigoSelo;
    std::int32_t QuantidadeSelo = 0;
    std::int32_t CodigoEnquadramento = 0;
    Currency ValorBCIPI;
    std::int32_t QuantidadeUnidade = 0;
    Currency ValorUnidade;
    std::int32_t AliquotaIPI = 0;
    Currency ValorIPI;
    Currency PercentualDev;
    Currency ValorIPIDev;
    std::uint8_t CSTPIS = 0;
    Currency ValorBCPIS;
    Currency AliquotaPIS;
    Currency ValorPIS;
    std::int32_t QuantidadeBCProdutoPIS = 0;
    Currency ValorAliquotaProdutoPIS;
    std::uint8_t CSTCOFINS = 0;
    Currency ValorBCCOFINS;
    Currency AliquotaCOFINS;
    Currency ValorCOFINS;
    std::int32_t QuantidadeBCProdutoCOFINS = 0;
    Currency ValorAliquotaProdutoCOFINS;
    Currency ValorBCISSQN;
    Currency ValorAliquotaISSQN;
    Currency ValorISSQN;
    std::int32_t CodigoMunicipioFG = 0;
    QString CodigoAtividadeISS;
    std::uint8_t SituacaoTributariaISSQN = 0;
    QString CodigoTributacaoMunicipal;
    Currency ValorDeducaoBCISSQN;
    Currency ValorBCUFDest;
    Currency ValorBCFCPUFDest;
    Currency PercFCPUFDest;
    Currency PercICMSUFDest;
    Currency PercICMSInter;
    Currency PercICMSInterPartilha;
    Currency ValorFCPUFDest;
    Currency ValorICMSUFDest;
    Currency ValorICMSUFRemet;
    Currency ValorICMSSTDesoneracao;
    std::uint8_t MotivoDesoneracaoICMSST = 0;
    Currency ValorFCPDiferido;
    Currency PercFCPDiferido;
    Currency ValorFCPEfetivo;
};

// Totals.
struct TReg_TotalNF {
    Currency BCICMS;
    Currency ValorICMS;
    Currency ValorBCST;
    Currency ValorST;
    Currency ValorICMSST;
    Currency ValorProdutosServico;
    Currency ValorFrete;
    Currency ValorSeguro;
    Currency ValorDesconto;
    Currency ValorII;
    Currency ValorIPI;
    Currency ICMSValorPIS;
    Currency ICMSValorCOFINS;
    Currency ValorOutro;
    Currency ValorNF;
    Currency ValorTotalTributos;  // kept, never sent (the command sends 0)
    Currency ValorServicos;
    Currency ValorBC;
    Currency ValorISS;
    Currency ValorDeducaoBCISS;
    Currency ISSQNValorPIS;
    Currency ISSQNValorCOFINS;
    QDate ISSQNDtPrestacaoServico;
    Currency ISSQNValorDesconto;
    std::uint8_t ISSQNRegTrib = 0;
    Currency ValorRetidoPIS;
    Currency ValorRetidoCOFINS;
    Currency ValorRetidoCSLL;
    Currency ValorBCIRRF;
    Currency ValorIRRF;
    Currency ValorBCRetidoPrevidencia;
    Currency ValorRetidoPrevidencia;
    Currency ValorTotalFCPUFDest;
    Currency ValorTotalICMSUFDest;
    Currency ValorTotalICMSUFRemet;
    Currency ValorTotalICMSDeson;
    Currency ValorTotalFCP;
    Currency ValorTotalFCPST;
    Currency ValorTotalFCPSTRet;
    Currency ValorTotalIPIDevol;
};

// Transport.
struct TReg_Transporte {
    bool Informar = false;             // the NFC-e sends its transport only when set
    std::uint8_t ModalidadeFrete = 0;  // freight ordinal
    QString CNPJCPF;
    QString Nome;
    QString IE;
    QString Endereco;
    QString Municipio;
    QString UF;
    Currency ValorServico;
    Currency BCRetencao;
    Currency ICMSRetencao;
    Currency ValorICMSRetido;
    std::int32_t CFOP = 0;
    std::int32_t CodigoMunicipioIBGE = 0;
    QString Placa;
    QString PlacaUF;
    QString RNTC;
};

// Records with `Informar` false are not sent.
struct TReg_TransporteVolumes {
    bool Informar = false;
    std::int32_t QuantidadeVolumes = 0;
    QString EspecieVolumes;
    QString MarcaVolumes;
    QString NumeracaoVolumes;
    Currency PesoLiquido;
    Currency PesoBruto;
};

struct TReg_Cobranca {
    bool Informar = false;
    QString NumeroFatura;
    Currency ValorOriginal;
    Currency ValorDesconto;
    Currency ValorLiquido;
};

struct TReg_Duplicata {
    bool Informar = false;
    QString NumeroDuplicata;
    QDate DataVencimento;
    Currency ValorDuplicata;
};

struct TReg_InfoAdicional {
    bool Informar = false;
    QString InfoComplementarFisco;
    QString InfoAdicionalFisco;
    QString ObservacaoContribuinteCampo;
    QString ObservacaoContribuinteTexto;
    QString ObservacaoFiscoCampo;
    QString ObservacaoFiscoTexto;
};

// One referenced document: an NF-e or NFC-e key, a model-1 note or a fiscal-printer coupon.
struct TReg_DoctoFiscalRef {
    QString ChaveNFe;
    std::int32_t UF = 0;
    QDate DataEmissao;
    QString CNPJCPF;
    std::int32_t Modelo = 0;
    std::int32_t Serie = 0;
    std::int32_t NF = 0;
    std::uint8_t Modelo2 = 0;  // kind of reference
    QString NumeroECF;
    QString COO;
};

// One CNPJ or CPF allowed to download the XML.
struct TReg_AutObterXML {
    bool Informar = false;
    QString CNPJCPF;
};

struct TReg_InfoIntermediador {
    std::uint8_t IndicadorIntermediador = 0;  // 1 and 2 are sent as "0" and "1"
    QString CNPJCPF;
    QString Nome;
};

// ---- the engine's replies -------------------------------------------------------------------

// What every SEFAZ answer says first.
struct TReg_RetornoSEFAZ {
    std::uint8_t Ambiente = 0;
    QString VersaoAplicativo;
    std::int32_t CodigoStatus = 0;
    QString Motivo;
    std::int32_t UF = 0;
};

struct TReg_StatusServico : TReg_RetornoSEFAZ {
    QDateTime DataHoraRecebimento;
    std::int32_t TempoMedio = 0;
    QDateTime DataHoraRetorno;
    QString Observacao;
};

struct TReg_RetornoEnvio : TReg_RetornoSEFAZ {
    std::int32_t CodigoMensagem = 0;
    QString Mensagem;
    QString Recibo;
    QString Protocolo;
    QString ChaveNFe;  // the NFC-e engine's answer names the note ("NFe" + 44 digits)
    // A duplicate (204) whose key SEFAZ authorised for another document (another digest): that
    // document's protocol. This note is then not authorised. "" otherwise.
    QString ProtocoloOutroDocumento;
};

struct TReg_RetornoXML {
    QString ChaveNFe;
    QString XMLFileName;
    QString DigestValue;
    QString QRCODE;
    QString hashCSRT;
};

// ---- the stored NF-e record of a note (nfelct with nfelct1) ---------------------------------

struct TReg_NFELCT {
    std::int32_t lct_fg = 0;
    std::int32_t lct_nota = 0;
    std::int32_t lct_tipo = 0;
    QString lct_serie;
    std::uint8_t lct_base_oper = 0;  // 0 sale side, 1 purchase side, 2 transfer, 3 complementary
    QString lct_chave_nfe;
    QString lct_recibo;
    QString lct_protocolo_cancelamento;
    QString lct_xml;
    // 0 not yet answered, 1 authorised, 2 denied, 3 rejected, 5 number voided
    std::uint8_t lct_situacao = 3;
    std::int32_t lct_last_status_cod = 0;
    QString lct_last_status;
    QDateTime lct_dt_processamento;
    QString lct_hr_processamento;
    QString lct_terminal;
    QString lct_usuario;
    QString lct_justificativa_cancelamento;
    Currency lct_vlr_nota;
    QDateTime lct_dt_emissao;
    QString lct_cod_destinatario;
    QString NomeDestinatario;  // filled on reading, never stored
    std::int32_t qtde_cc = 0;
    std::uint8_t lct_presenca_comprador = 0;
    Currency lct_versao_nfe = Currency::fromRaw(31000);
    std::int32_t lct_tipo_operacao = -1;  // -1: read without its stored data
    std::int32_t lct_local_destino_operacao = 1;
    std::int32_t lct_tipo_emissao = 1;
    std::int32_t lct_finalidade_nfe = 0;
    std::int32_t lct_tipo_consumidor = 0;
    QString lct_chave_seguranca;
    std::int32_t lct_desoneracao_total = -1;
};

// Each sets every field to zero, false or empty, except: dates and times now (issue, departure,
// due date, processing); identification TipoNF 1, TipoAmbiente 1, PresencaComprador 1; issuer CRT
// 2; recipient IndIEDest 2; payment IndicadorPagamento 2; item CodigoProduto "0" and ModalidadeBC 2;
// totals ISSQNRegTrib 2; transport ModalidadeFrete 4 (no freight); reference Modelo2 3;
// configuration environment 1, version 1, DANFE orientation 1; stored record situation 3,
// version 3.10, operation kind -1, destination 1, emission type 1, total relief -1.
void Limpa_Registro_PARNFE(TReg_PARNFE& reg);
void Limpa_Registro_ID(TReg_ID& reg);
void Limpa_Registro_Emitente(TReg_Emitente& reg);
void Limpa_Registro_Entrega(TReg_Entrega& reg);
void Limpa_Registro_Retirada(TReg_Retirada& reg);
void Limpa_Registro_Destinatario(TReg_Destinatario& reg);
void Limpa_Registro_FormaPgto(TReg_FormaPgto& reg);
void Limpa_Registro_Item(TReg_Item& reg);
void Limpa_Registro_TotalNF(TReg_TotalNF& reg);
void Limpa_Registro_Transporte(TReg_Transporte& reg);
void Limpa_Registro_TransporteVolumes(TReg_TransporteVolumes& reg);
void Limpa_Registro_Cobranca(TReg_Cobranca& reg);
void Limpa_Registro_Duplicata(TReg_Duplicata& reg);
void Limpa_Registro_InfoAdicional(TReg_InfoAdicional& reg);
void Limpa_Registro_DoctoFiscalRef(TReg_DoctoFiscalRef& reg);
void Limpa_Registro_AutObterXML(TReg_AutObterXML& reg);
void Limpa_Registro_InfoIntermediador(TReg_InfoIntermediador& reg);
void Limpa_Registro_StatusServico(TReg_StatusServico& reg);
void Limpa_Registro_RetornoXML(TReg_RetornoXML& reg);
void Limpa_Registro_NFELCT(TReg_NFELCT& reg);
