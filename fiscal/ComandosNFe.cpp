/*
 * Builds the command texts the NF-e engine reads: one function per block of a note, plus the
 * engine configuration. Each function names its command in a TComandoNFe and writes typed keys in
 * a fixed chain, passing enumeration fields through Get_* converters first. Blocks with a shared
 * layout reuse helpers: escreveEndereco writes the address for the issuer, recipient and places,
 * and escreveLocal writes the delivery and pick-up places. Comando_SetNFe_Config extends the base
 * configuration of Comando_ConfigMotor. The identification is written as opening keys,
 * model-specific keys and closing keys. The item command is three helpers run in sequence.
 */
#include "fiscal/ComandosNFe.h"

#include "framework/DateUtil.h"

namespace {

// The address part that issuer, recipient and the delivery and pick-up places share.
void escreveEndereco(TComandoNFe& c, const TReg_EnderecoNFe& r) {
    // Called with issuer, recipient and place records, which all bind to this TReg_EnderecoNFe
    // reference. A key added or moved here therefore changes the Emitente, Destinatario, Entrega
    // and Retirada commands together. CEP, municipality code and country code go through inteiro,
    // while the city, state and country names go through texto.
    c.texto("CNFe_EnderecoFone", r.EnderecoFone)
        .inteiro("CNFe_EnderecoCEP", r.EnderecoCEP)
        .texto("CNFe_EnderecoLogradouro", r.EnderecoLogradouro)
        .texto("CNFe_EnderecoNumero", r.EnderecoNumero)
        .texto("CNFe_EnderecoComplemento", r.EnderecoComplemento)
        .texto("CNFe_EnderecoBairro", r.EnderecoBairro)
        .inteiro("CNFe_CodigoMunicipioIBGE", r.CodigoMunicipioIBGE)
        .texto("CNFe_Cidade", r.Cidade)
        .texto("CNFe_UF", r.UF)
        .inteiro("CNFe_CodigoPais", r.CodigoPais)
        .texto("CNFe_Pais", r.Pais);
}

// Delivery and pick-up have the same layout: document, state registration and corporate name, then
// the shared address. Editing this function changes both commands.
void escreveLocal(TComandoNFe& c, const TReg_Local& r) {
    c.texto("CNFe_CNPJCPF", r.CNPJCPF).texto("CNFe_IE", r.IE).texto("CNFe_Razao", r.Razao);
    // The address keys follow the three identity keys, so the identity keys come first in both
    // place commands.
    escreveEndereco(c, r);
}

}  // namespace

// Returns the command by value so Comando_SetNFe_Config, or another caller, can append keys after
// the certificate's keys.
TComandoNFe Comando_ConfigMotor(const QString& filial, const QString& uf, int ambiente, int versao,
                                int timeout, const TReg_Certificado& certificado) {
    TComandoNFe cmd(QStringLiteral("CNFe_SetNFe_Config"));
    cmd.texto("CNFe_Filial", filial)
        .texto("CNFe_UF", uf)
        .inteiro("CNFe_Ambiente", ambiente)
        .inteiro("CNFe_Versao", versao)
        .inteiro("CNFe_Timeout", timeout);
    // The certificate's keys come after the five fixed keys. Any key a caller appends lands after
    // the certificate.
    Add_CertificadoComando(cmd, certificado);
    return cmd;
}

// Starts from Comando_ConfigMotor, so the branch, state, environment, version, time-out and
// certificate keys precede the DANFE, proxy, e-mail and SSL keys appended below.
TComandoNFe Comando_SetNFe_Config(const TReg_PARNFE& reg) {
    TComandoNFe cmd =
        Comando_ConfigMotor(reg.Filial, reg.UF, reg.Ambiente, reg.Versao, reg.Timeout, reg.Certificado);
    // The proxy and e-mail passwords go through texto like every other string in this chain.
    // Nothing here treats them differently from ordinary values.
    cmd.inteiro("CNFe_Orientacao_danfe", reg.Orientacao_danfe)
        .inteiro("CNFe_Impressao_danfe", reg.Impressao_danfe)
        .texto("CNFe_ImpressoraRede_danfe", reg.ImpressoraRede_danfe)
        .texto("CNFe_Logo_danfe", reg.Logo_danfe)
        .texto("CNFe_ProxyHost", reg.ProxyHost)
        .inteiro("CNFe_ProxyPort", reg.ProxyPort)
        .texto("CNFe_ProxyUser", reg.ProxyUser)
        .texto("CNFe_ProxyPass", reg.ProxyPass)
        .texto("CNFe_Servidor_email", reg.Servidor_email)
        .inteiro("CNFe_Porta_email", reg.Porta_email)
        .inteiro("CNFe_Tipo_conexao_email", reg.Tipo_conexao_email)
        .texto("CNFe_Usuario_email", reg.Usuario_email)
        .texto("CNFe_Senha_email", reg.Senha_email)
        .texto("CNFe_Assunto_email", reg.Assunto_email)
        .texto("CNFe_Mensagem_email", reg.Mensagem_email)
        .inteiro("CNFe_SSLlib", reg.SSLlib)
        .inteiro("CNFe_SSLcryptlib", reg.SSLcryptlib)
        .inteiro("CNFe_SSLhttplib", reg.SSLhttplib)
        .inteiro("CNFe_SSLxmlsignlib", reg.SSLxmlsignlib)
        .inteiro("CNFe_SSLtype", reg.SSLtype);
    return cmd;
}

// UF goes through inteiro here, unlike the text UF of the configuration and address keys. Both
// dates use dataHora, and the exit/entry time is written as a separate hora key.
void Add_IdNFAbertura(TComandoNFe& c, const TReg_ID& r) {
    c.inteiro("CNFe_UF", r.UF)
        .inteiro("CNFe_NF", r.NF)
        .texto("CNFe_NaturezaOperacao", r.NaturezaOperacao)
        .inteiro("CNFe_IndicadorPagamento", r.IndicadorPagamento)
        .inteiro("CNFe_Modelo", r.Modelo)
        .inteiro("CNFe_Serie", r.Serie)
        .dataHora("CNFe_DataEmissao", r.DataEmissao)
        .dataHora("CNFe_DataSaidaEntrada", r.DataSaidaEntrada)
        .hora("CNFe_HoraSaidaEntrada", r.HoraSaidaEntrada)
        .inteiro("CNFe_TipoNF", r.TipoNF)
        .inteiro("CNFe_CodigoMunicipioIBGE", r.CodigoMunicipioIBGE)
        .inteiro("CNFe_TipoEmissao", r.TipoEmissao)
        .inteiro("CNFe_TipoAmbiente", r.TipoAmbiente)
        .inteiro("CNFe_FinalidadeNFe", r.FinalidadeNFe)
        .texto("CNFe_VersaoSistema", r.VersaoSistema);
}

// Versao is written with valor here, not inteiro as in the configuration. The intermediary
// indicator is turned into text by Get_TextoIndIntermed, the same converter
// Comando_SetNFe_InfoIntermediador uses.
void Add_IdNFFecho(TComandoNFe& c, const TReg_ID& r) {
    c.valor("CNFe_Versao", r.Versao)
        .texto("CNFe_ChaveSeguranca", r.ChaveSeguranca)
        .texto("CNFe_IndicadorIntermediador", Get_TextoIndIntermed(r.IndicadorIntermediador));
}

// Builds the full identification as opening keys, then destination, final-consumer flag and buyer
// presence, then the closing keys. Calling the two Add_ helpers in the other order would put the
// security key before the issue data.
TComandoNFe Comando_SetNFe_IdNF(const TReg_ID& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_IdNF"));
    Add_IdNFAbertura(c, r);
    c.inteiro("CNFe_IdDestino", r.IdDestino)
        .inteiro("CNFe_IndFinal", r.IndFinal)
        .inteiro("CNFe_PresencaComprador", Get_PresencaComprador(r.PresencaComprador));
    Add_IdNFFecho(c, r);
    return c;
}

// The issuer adds the trade name to the identity keys, writes the shared address, and then writes
// IEST, IM, CNAE and CRT after the address. Because of this, escreveLocal cannot be reused here.
TComandoNFe Comando_SetNFe_Emitente(const TReg_Emitente& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_Emitente"));
    c.texto("CNFe_CNPJCPF", r.CNPJCPF)
        .texto("CNFe_IE", r.IE)
        .texto("CNFe_Razao", r.Razao)
        .texto("CNFe_Fantasia", r.Fantasia);
    escreveEndereco(c, r);
    c.texto("CNFe_IEST", r.IEST).texto("CNFe_IM", r.IM).texto("CNFe_CNAE", r.CNAE).inteiro("CNFe_CRT", r.CRT);
    return c;
}

// Delivery and pick-up differ only in the command name; the keys come from escreveLocal.
TComandoNFe Comando_SetNFe_Entrega(const TReg_Entrega& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_Entrega"));
    escreveLocal(c, r);
    return c;
}

TComandoNFe Comando_SetNFe_Retirada(const TReg_Retirada& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_Retirada"));
    escreveLocal(c, r);
    return c;
}

// The span is handed to the TComandoNFe constructor together with the command name. The header
// defaults it to empty.
TComandoNFe Comando_SetNFe_Destinatario(const TReg_Destinatario& r, std::span<const char* const> fora) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_Destinatario"), fora);
    // The recipient puts IndIEDest between the document and the IE and writes Nome instead of
    // Razao. That order rules out escreveLocal.
    c.texto("CNFe_CNPJCPF", r.CNPJCPF)
        .inteiro("CNFe_IndIEDest", r.IndIEDest)
        .texto("CNFe_IE", r.IE)
        .texto("CNFe_SUFRAMA", r.SUFRAMA)
        .texto("CNFe_Nome", r.Nome);
    escreveEndereco(c, r);
    return c;
}

// Form of payment, card brand and integration type are mapped by their converters. The payment
// indicator and the amounts are written as they stand.
TComandoNFe Comando_SetNFe_FormaPgto(const TReg_FormaPgto& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_FormaPgto"));
    c.inteiro("CNFe_FormaPagamento", Get_FormaPagamentoNFe(r.FormaPagamento))
        .valor("CNFe_ValorPagamento", r.ValorPagamento)
        .texto("CNFe_Cartao_CNPJ", r.Cartao_CNPJ)
        .inteiro("CNFe_Cartao_Bandeira", Get_BandeiraCartaoNFe(r.Cartao_Bandeira))
        .texto("CNFe_Cartao_Autorizacao", r.Cartao_Autorizacao)
        .inteiro("CNFe_Tipo_Integracao", Get_TipoIntegracaoNFe(r.Tipo_Integracao))
        .valor("CNFe_ValorTroco", r.ValorTroco)
        .inteiro("CNFe_IndicadorPagamento", r.IndicadorPagamento)
        .texto("CNFe_DescricaoPagamento", r.DescricaoPagamento);
    return c;
}

// Every total goes through valor except the ISSQN service date, which uses data, and the ISSQN tax
// regime, which uses inteiro. The span goes to the constructor as in the recipient command.
TComandoNFe Comando_SetNFe_TotalNF(const TReg_TotalNF& r, std::span<const char* const> fora) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_TotalNF"), fora);
    c.valor("CNFe_BCICMS", r.BCICMS)
        .valor("CNFe_ValorICMS", r.ValorICMS)
        .valor("CNFe_ValorBCST", r.ValorBCST)
        .valor("CNFe_ValorST", r.ValorST)
        .valor("CNFe_ValorICMSST", r.ValorICMSST)
        .valor("CNFe_ValorProdutosServico", r.ValorProdutosServico)
        .valor("CNFe_ValorFrete", r.ValorFrete)
        .valor("CNFe_ValorSeguro", r.ValorSeguro)
        .valor("CNFe_ValorDesconto", r.ValorDesconto)
        .valor("CNFe_ValorII", r.ValorII)
        .valor("CNFe_ValorIPI", r.ValorIPI)
        .valor("CNFe_ICMSValorPIS", r.ICMSValorPIS)
        .valor("CNFe_ICMSValorCOFINS", r.ICMSValorCOFINS)
        .valor("CNFe_ValorOutro", r.ValorOutro)
        .valor("CNFe_ValorNF", r.ValorNF)
        .valor("CNFe_ValorTotalTributos", Currency())  // the approximate taxes are never sent
        .valor("CNFe_ValorServicos", r.ValorServicos)
        .valor("CNFe_ValorBC", r.ValorBC)
        .valor("CNFe_ValorISS", r.ValorISS)
        .valor("CNFe_ValorDeducaoBCISS", r.ValorDeducaoBCISS)
        .valor("CNFe_ISSQNValorPIS", r.ISSQNValorPIS)
        .valor("CNFe_ISSQNValorCOFINS", r.ISSQNValorCOFINS)
        .data("CNFe_ISSQNDtPrestacaoServico", r.ISSQNDtPrestacaoServico)
        .valor("CNFe_ISSQNValorDesconto", r.ISSQNValorDesconto)
        .inteiro("CNFe_ISSQNRegTrib", r.ISSQNRegTrib)
        .valor("CNFe_ValorRetidoPIS", r.ValorRetidoPIS)
        .valor("CNFe_ValorRetidoCOFINS", r.ValorRetidoCOFINS)
        .valor("CNFe_ValorRetidoCSLL", r.ValorRetidoCSLL)
        .valor("CNFe_ValorBCIRRF", r.ValorBCIRRF)
        .valor("CNFe_ValorIRRF", r.ValorIRRF)
        .valor("CNFe_ValorBCRetidoPrevidencia", r.ValorBCRetidoPrevidencia)
        .valor("CNFe_ValorRetidoPrevidencia", r.ValorRetidoPrevidencia)
        .valor("CNFe_ValorTotalFCPUFDest", r.ValorTotalFCPUFDest)
        .valor("CNFe_ValorTotalICMSUFDest", r.ValorTotalICMSUFDest)
        .valor("CNFe_ValorTotalICMSUFRemet", r.ValorTotalICMSUFRemet)
        .valor("CNFe_ValorTotalICMSDeson", r.ValorTotalICMSDeson)
        .valor("CNFe_ValorTotalFCP", r.ValorTotalFCP)
        .valor("CNFe_ValorTotalFCPST", r.ValorTotalFCPST)
        .valor("CNFe_ValorTotalFCPSTRet", r.ValorTotalFCPSTRet)
        .valor("CNFe_ValorTotalIPIDevol", r.ValorTotalIPIDevol);
    return c;
}

// The carrier's address is written as three free-text keys rather than through escreveEndereco.
// The freight modality is mapped by Get_ModalidadeFreteNFe, and the CFOP and municipality code go
// through inteiro.
TComandoNFe Comando_SetNFe_Transporte(const TReg_Transporte& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_Transporte"));
    c.inteiro("CNFe_ModalidadeFrete", Get_ModalidadeFreteNFe(r.ModalidadeFrete))
        .texto("CNFe_CNPJCPF", r.CNPJCPF)
        .texto("CNFe_Nome", r.Nome)
        .texto("CNFe_IE", r.IE)
        .texto("CNFe_Endereco", r.Endereco)
        .texto("CNFe_Municipio", r.Municipio)
        .texto("CNFe_UF", r.UF)
        .valor("CNFe_ValorServico", r.ValorServico)
        .valor("CNFe_BCRetencao", r.BCRetencao)
        .valor("CNFe_ICMSRetencao", r.ICMSRetencao)
        .valor("CNFe_ValorICMSRetido", r.ValorICMSRetido)
        .inteiro("CNFe_CFOP", r.CFOP)
        .inteiro("CNFe_CodigoMunicipioIBGE", r.CodigoMunicipioIBGE)
        .texto("CNFe_Placa", r.Placa)
        .texto("CNFe_PlacaUF", r.PlacaUF)
        .texto("CNFe_RNTC", r.RNTC);
    return c;
}

// The volume count uses inteiro, while both weights use valor, so fractional weights are carried
// the same way as amounts.
TComandoNFe Comando_SetNFe_TransporteVolumes(const TReg_TransporteVolumes& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_TransporteVolumes"));
    c.inteiro("CNFe_QuantidadeVolumes", r.QuantidadeVolumes)
        .texto("CNFe_EspecieVolumes", r.EspecieVolumes)
        .texto("CNFe_MarcaVolumes", r.MarcaVolumes)
        .texto("CNFe_NumeracaoVolumes", r.NumeracaoVolumes)
        .valor("CNFe_PesoLiquido", r.PesoLiquido)
        .valor("CNFe_PesoBruto", r.PesoBruto);
    return c;
}

// The invoice keys only; each duplicate is a separate command from
// Comando_SetNFe_CobrancaDuplicatas.
TComandoNFe Comando_SetNFe_Cobranca(const TReg_Cobranca& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_Cobranca"));
    c.texto("CNFe_NumeroFatura", r.NumeroFatura)
        .valor("CNFe_ValorOriginal", r.ValorOriginal)
        .valor("CNFe_ValorDesconto", r.ValorDesconto)
        .valor("CNFe_ValorLiquido", r.ValorLiquido);
    return c;
}

// Builds the keys of a single duplicate, with the due date written through data.
TComandoNFe Comando_SetNFe_CobrancaDuplicatas(const TReg_Duplicata& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_CobrancaDuplicatas"));
    c.texto("CNFe_NumeroDuplicata", r.NumeroDuplicata)
        .data("CNFe_DataVencimento", r.DataVencimento)
        .valor("CNFe_ValorDuplicata", r.ValorDuplicata);
    return c;
}

TComandoNFe Comando_SetNFe_InfoAdicional(const TReg_InfoAdicional& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_InfoAdicional"));
    c.texto("CNFe_InfoComplementarFisco", r.InfoComplementarFisco)
        .texto("CNFe_InfoAdicionalFisco", r.InfoAdicionalFisco)
        .texto("CNFe_ObservacaoContribuinteCampo", r.ObservacaoContribuinteCampo)
        .texto("CNFe_ObservacaoContribuinteTexto", r.ObservacaoContribuinteTexto)
        .texto("CNFe_ObservacaoFiscoCampo", r.ObservacaoFiscoCampo)
        .texto("CNFe_ObservacaoFiscoTexto", r.ObservacaoFiscoTexto);
    return c;
}

// The referenced document's issue date uses data, not the dataHora used for the note's own issue
// date.
TComandoNFe Comando_SetNFe_DoctoFiscalRef(const TReg_DoctoFiscalRef& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_DoctoFiscalRef"));
    c.texto("CNFe_ChaveNFe", r.ChaveNFe)
        .inteiro("CNFe_UF", r.UF)
        .data("CNFe_DataEmissao", r.DataEmissao)
        .texto("CNFe_CNPJCPF", r.CNPJCPF)
        .inteiro("CNFe_Modelo", r.Modelo)
        .inteiro("CNFe_Serie", r.Serie)
        .inteiro("CNFe_NF", r.NF)
        .inteiro("CNFe_Modelo2", r.Modelo2)
        .texto("CNFe_NumeroECF", r.NumeroECF)
        .texto("CNFE_COO", r.COO);  // the engine reads this key with "FE" in capitals
    return c;
}

// The command's only key is the authorised party's CNPJ or CPF.
TComandoNFe Comando_SetNFe_AutObterXML(const TReg_AutObterXML& r) {
    // The engine knows this command by its name with the trailing blank.
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_AutObterXML "));
    c.texto("CNFe_CNPJCPF", r.CNPJCPF);
    return c;
}

// Shares Get_TextoIndIntermed with Add_IdNFFecho, so both commands write the indicator the same
// way.
TComandoNFe Comando_SetNFe_InfoIntermediador(const TReg_InfoIntermediador& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_InfoIntermediador"));
    c.texto("CNFe_IndicadorIntermediador", Get_TextoIndIntermed(r.IndicadorIntermediador))
        .texto("CNFe_CNPJCPF", r.CNPJCPF)
        .texto("CNFe_Nome", r.Nome);
    return c;
}

namespace {

// Keys 1 to 27: product, quantities, values and texts.
void escreveProdutoItem(TComandoNFe& c, const TReg_Item& r) {
    // The quantities go through inteiro and the unit values through real. Line totals and
    // discounts go through valor, and the service flag goes through booleano.
    c.inteiro("CNFe_SequenciaItem", r.SequenciaItem)
        .texto("CNFe_CodigoProduto", r.CodigoProduto)
        .texto("CNFe_EAN", r.EAN)
        .texto("CNFe_EANTributado", r.EANTributado)
        .texto("CNFe_DescricaoProduto", r.DescricaoProduto)
        .texto("CNFe_NCM", r.NCM)
        .texto("CNFe_CEST", r.CEST)
        .texto("CNFe_EXTIPI", r.EXTIPI)
        .inteiro("CNFe_CFOP", r.CFOP)
        .texto("CNFe_UnidadeComercial", r.UnidadeComercial)
        .inteiro("CNFe_QuantidadeComercial", r.QuantidadeComercial)
        .real("CNFe_ValorUnComercializacao", r.ValorUnComercializacao)
        .valor("CNFe_ValorTotalBruto", r.ValorTotalBruto)
        .texto("CNFe_UnidadeTributavel", r.UnidadeTributavel)
        .inteiro("CNFe_QuantidadeTributavel", r.QuantidadeTributavel)
        .real("CNFe_ValorUnitarioTributacao", r.ValorUnitarioTributacao)
        .valor("CNFe_ValorTotalFrete", r.ValorTotalFrete)
        .valor("CNFe_ValorTotalSeguro", r.ValorTotalSeguro)
        .valor("CNFe_ValorTotalOutros", r.ValorTotalOutros)
        .valor("CNFe_ValorDesconto", r.ValorDesconto)
        .texto("CNFe_InfoAdicionalProduto", r.InfoAdicionalProduto)
        .booleano("CNFe_ItemServico", r.ItemServico)
        .texto("CNFe_IndEscalaRelevante", r.IndEscalaRelevante)
        .texto("CNFe_CNPJFabricante", r.CNPJFabricante)
        .texto("CNFe_CodBeneficioFiscal", r.CodBeneficioFiscal)
        .texto("CNFe_StrLotes", r.StrLotes)
        .valor("CNFe_PrecoMaximoConsumidor", r.PrecoMaximoConsumidor);
}

// Keys 28 to 73: ICMS with ST, deferral, relief, effective ICMS and FCP.
void escreveICMSItem(TComandoNFe& c, const TReg_Item& r) {
    // Writes the normal-regime CST and the Simples Nacional CSOSN alike, with all their bases and
    // rates, whichever applies. The two calculation-base modalities and both relief reasons are
    // mapped by converters.
    c.inteiro("CNFe_CSTICMS", r.CSTICMS)
        .inteiro("CNFe_OrigemMercadoria", r.OrigemMercadoria)
        .inteiro("CNFe_ModalidadeBC", Get_ModalidadeBCNFe(r.ModalidadeBC))
        .valor("CNFe_ValorBCICMS", r.ValorBCICMS)
        .valor("CNFe_AliquotaICMS", r.AliquotaICMS)
        .valor("CNFe_ValorICMS", r.ValorICMS)
        .inteiro("CNFe_ModalidadeBCST", Get_ModalidadeBCSTNFe(r.ModalidadeBCST))
        .valor("CNFe_PercentualMVAST", r.PercentualMVAST)
        .valor("CNFe_PercentualReducaoBCST", r.PercentualReducaoBCST)
        .valor("CNFe_ValorBCST", r.ValorBCST)
        .valor("CNFe_AliquotaICMSST", r.AliquotaICMSST)
        .valor("CNFe_ValorICMSST", r.ValorICMSST)
        .valor("CNFe_PercentualReducaoBC", r.PercentualReducaoBC)
        .inteiro("CNFe_TagICMSEfetivo", r.TagICMSEfetivo)
        .valor("CNFe_PercentualRedBCEfet", r.PercentualRedBCEfet)
        .valor("CNFe_ValorBCEfet", r.ValorBCEfet)
        .valor("CNFe_AliquotaICMSEfet", r.AliquotaICMSEfet)
        .valor("CNFe_ValorICMSEfet", r.ValorICMSEfet)
        .inteiro("CNFe_CSOSNIcms", r.CSOSNIcms)
        .valor("CNFe_AliqCredSimples", r.AliqCredSimples)
        .valor("CNFe_VlrCredSimples", r.VlrCredSimples)
        .valor("CNFe_ValorICMSSemDiferimento", r.ValorICMSSemDiferimento)
        .valor("CNFe_PercentualDiferimento", r.PercentualDiferimento)
        .valor("CNFe_ValorICMSDiferido", r.ValorICMSDiferido)
        .valor("CNFe_ValorBCFCP", r.ValorBCFCP)
        .valor("CNFe_AliqFCP", r.AliqFCP)
        .valor("CNFe_ValorFCP", r.ValorFCP)
        .valor("CNFe_ValorFCPDiferido", r.ValorFCPDiferido)
        .valor("CNFe_PercFCPDiferido", r.PercFCPDiferido)
        .valor("CNFe_ValorFCPEfetivo", r.ValorFCPEfetivo)
        .valor("CNFe_ValorBCFCPST", r.ValorBCFCPST)
        .valor("CNFe_AliqFCPST", r.AliqFCPST)
        .valor("CNFe_ValorFCPST", r.ValorFCPST)
        .valor("CNFe_ValorBCFCPSTRet", r.ValorBCFCPSTRet)
        .valor("CNFe_AliqFCPSTRet", r.AliqFCPSTRet)
        .valor("CNFe_ValorFCPSTRet", r.ValorFCPSTRet)
        .valor("CNFe_ValorBCSTRet", r.ValorBCSTRet)
        .valor("CNFe_AliqSTRet", r.AliqSTRet)
        .valor("CNFe_ValorICMSSTRet", r.ValorICMSSTRet)
        .valor("CNFe_ValorICMSSubstituto", r.ValorICMSSubstituto)
        .valor("CNFe_ValorICMSDesoneracao", r.ValorICMSDesoneracao)
        .inteiro("CNFe_MotivoDesoneracaoICMS", Get_MotivoDesoneracaoNFe(r.MotivoDesoneracaoICMS))
        .valor("CNFe_ValorICMSSTDesoneracao", r.ValorICMSSTDesoneracao)
        .inteiro("CNFe_MotivoDesoneracaoICMSST", Get_MotivoDesoneracaoNFe(r.MotivoDesoneracaoICMSST))
        .valor("CNFe_ValorBCSTDestino", r.ValorBCSTDestino)
        .valor("CNFe_ValorICMSSTDestino", r.ValorICMSSTDestino);
}

// Keys 74 to 116: IPI, PIS, COFINS, ISSQN and the interstate sharing.
void escreveTributosItem(TComandoNFe& c, const TReg_Item& r) {
    // The IPI rate goes through inteiro, while the PIS, COFINS and ISSQN rates go through valor.
    c.inteiro("CNFe_CSTIPI", r.CSTIPI)
        .texto("CNFe_ClasseEnquadramento", r.ClasseEnquadramento)
        .texto("CNFe_CNPJProdutor", r.CNPJProdutor)
        .texto("CNFe_CodigoSelo", r.CodigoSelo)
        .inteiro("CNFe_QuantidadeSelo", r.QuantidadeSelo)
        .inteiro("CNFe_CodigoEnquadramento", r.CodigoEnquadramento)
        .valor("CNFe_ValorBCIPI", r.ValorBCIPI)
        .inteiro("CNFe_QuantidadeUnidade", r.QuantidadeUnidade)
        .valor("CNFe_ValorUnidade", r.ValorUnidade)
        .inteiro("CNFe_AliquotaIPI", r.AliquotaIPI)
        .valor("CNFe_ValorIPI", r.ValorIPI)
        .valor("CNFe_PercentualDev", r.PercentualDev)
        .valor("CNFe_ValorIPIDev", r.ValorIPIDev)
        .inteiro("CNFe_CSTPIS", r.CSTPIS)
        .valor("CNFe_ValorBCPIS", r.ValorBCPIS)
        .valor("CNFe_AliquotaPIS", r.AliquotaPIS)
        .valor("CNFe_ValorPIS", r.ValorPIS)
        .inteiro("CNFe_QuantidadeBCProdutoPIS", r.QuantidadeBCProdutoPIS)
        .valor("CNFe_ValorAliquotaProdutoPIS", r.ValorAliquotaProdutoPIS)
        .inteiro("CNFe_CSTCOFINS", r.CSTCOFINS)
        .valor("CNFe_ValorBCCOFINS", r.ValorBCCOFINS)
        .valor("CNFe_AliquotaCOFINS", r.AliquotaCOFINS)
        .valor("CNFe_ValorCOFINS", r.ValorCOFINS)
        .inteiro("CNFe_QuantidadeBCProdutoCOFINS", r.QuantidadeBCProdutoCOFINS)
        .valor("CNFe_ValorAliquotaProdutoCOFINS", r.ValorAliquotaProdutoCOFINS)
        .valor("CNFe_ValorBCISSQN", r.ValorBCISSQN)
        .valor("CNFe_ValorAliquotaISSQN", r.ValorAliquotaISSQN)
        .valor("CNFe_ValorISSQN", r.ValorISSQN)
        .inteiro("CNFe_CodigoMunicipioFG", r.CodigoMunicipioFG)
        .texto("CNFe_CodigoAtividadeISS", r.CodigoAtividadeISS)
        .inteiro("CNFe_SituacaoTributariaISSQN", r.SituacaoTributariaISSQN)
        .texto("CNFe_CodigoTributacaoMunicipal", r.CodigoTributacaoMunicipal)
        .valor("CNFe_ValorDeducaoBCISSQN", r.ValorDeducaoBCISSQN)
        .valor("CNFe_ValorBCUFDest", r.ValorBCUFDest)
        .valor("CNFe_ValorBCFCPUFDest", r.ValorBCFCPUFDest)
        .valor("CNFe_PercFCPUFDest", r.PercFCPUFDest)
        .valor("CNFe_PercICMSUFDest", r.PercICMSUFDest)
        .valor("CNFe_PercICMSInter", r.PercICMSInter)
        .valor("CNFe_PercICMSInterPartilha", r.PercICMSInterPartilha)
        .valor("CNFe_ValorFCPUFDest", r.ValorFCPUFDest)
        .valor("CNFe_ValorICMSUFDest", r.ValorICMSUFDest)
        .valor("CNFe_ValorICMSUFRemet", r.ValorICMSUFRemet)
        .valor("CNFe_ValorTotalTributosItem", Currency());  // the approximate taxes are never sent
}

}  // namespace

// The three helpers must run in this order. Their key ranges, product then ICMS then the other
// taxes, follow on from one another to make up the item's sequence.
TComandoNFe Comando_SetNFe_Item(const TReg_Item& r, std::span<const char* const> fora) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_Item"), fora);
    escreveProdutoItem(c, r);
    escreveICMSItem(c, r);
    escreveTributosItem(c, r);
    return c;
}
