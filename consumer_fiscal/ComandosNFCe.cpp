#include "consumer_fiscal/ComandosNFCe.h"

TComandoNFe Comando_SetNFCe_IdNF(const TReg_IDNFCe& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_IdNF"));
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
        .texto("CNFe_VersaoSistema", r.VersaoSistema)
        .dataHora("CNFe_DataHora_Contingencia", r.DataHora_Contingencia)
        .texto("CNFe_Justif_Contingencia", r.Justif_Contingencia)
        .inteiro("CNFe_PresencaComprador", Get_PresencaComprador(r.PresencaComprador))
        .inteiro("CNFe_Dispositivo_Saida", r.Dispositivo_Saida)
        .valor("CNFe_Versao", r.Versao)
        .texto("CNFe_ChaveSeguranca", r.ChaveSeguranca)
        .texto("CNFe_IndicadorIntermediador", Get_TextoIndIntermed(r.IndicadorIntermediador));
    return c;
}

TComandoNFe Comando_SetNFCe_Destinatario(const TReg_Destinatario& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_Destinatario"));
    c.texto("CNFe_CNPJCPF", r.CNPJCPF)
        .texto("CNFe_IE", r.IE)
        .texto("CNFe_SUFRAMA", r.SUFRAMA)
        .texto("CNFe_Nome", r.Nome)
        .texto("CNFe_EnderecoFone", r.EnderecoFone)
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
    return c;
}

TComandoNFe Comando_SetNFCe_Item(const TReg_Item& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_Item"));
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
        .valor("CNFe_PrecoMaximoConsumidor", r.PrecoMaximoConsumidor)
        .inteiro("CNFe_CSTICMS", r.CSTICMS)
        .inteiro("CNFe_OrigemMercadoria", r.OrigemMercadoria)
        .inteiro("CNFe_ModalidadeBC", r.ModalidadeBC)
        .valor("CNFe_ValorBCICMS", r.ValorBCICMS)
        .valor("CNFe_AliquotaICMS", r.AliquotaICMS)
        .valor("CNFe_ValorICMS", r.ValorICMS)
        .inteiro("CNFe_ModalidadeBCST", r.ModalidadeBCST)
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
        .valor("CNFe_ValorBCFCP", r.ValorBCFCP)
        .valor("CNFe_AliqFCP", r.AliqFCP)
        .valor("CNFe_ValorFCP", r.ValorFCP)
        .valor("CNFe_ValorBCFCPST", r.ValorBCFCPST)
        .valor("CNFe_AliqFCPST", r.AliqFCPST)
        .valor("CNFe_ValorFCPST", r.ValorFCPST)
        .valor("CNFe_ValorBCFCPSTRet", r.ValorBCFCPSTRet)
        .valor("CNFe_AliqFCPSTRet", r.AliqFCPSTRet)
        .valor("CNFe_ValorFCPSTRet", r.ValorFCPSTRet)
        .valor("CNFe_ValorBCSTRet", r.ValorBCSTRet)
        .valor("CNFe_AliqSTRet", r.AliqSTRet)
        .valor("CNFe_ValorICMSSTRet", r.ValorICMSSTRet)
        .valor("CNFe_ValorICMSDesoneracao", r.ValorICMSDesoneracao)
        .inteiro("CNFe_MotivoDesoneracaoICMS", Get_MotivoDesoneracaoNFe(int(r.MotivoDesoneracaoICMS)))
        .valor("CNFe_ValorBCSTDestino", r.ValorBCSTDestino)
        .valor("CNFe_ValorICMSSTDestino", r.ValorICMSSTDestino)
        .inteiro("CNFe_CSTIPI", r.CSTIPI)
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
        .valor("CNFe_ValorDeducaoBCISSQN", r.ValorDeducaoBCISSQN);
    return c;
}

TComandoNFe Comando_SetNFCe_TotalNF(const TReg_TotalNF& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_TotalNF"));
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
        .valor("CNFe_ValorTotalICMSDeson", r.ValorTotalICMSDeson)
        .valor("CNFe_ValorTotalFCP", r.ValorTotalFCP)
        .valor("CNFe_ValorTotalFCPST", r.ValorTotalFCPST)
        .valor("CNFe_ValorTotalFCPSTRet", r.ValorTotalFCPSTRet)
        .valor("CNFe_ValorTotalIPIDevol", r.ValorTotalIPIDevol);
    return c;
}

TComandoNFe Comando_SetNFCe_RespTecnico(const TReg_RespTecnico& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_RespTecnico"));
    c.inteiro("CNFe_RespTecnico_ID", r.Id)
        .texto("CNFe_RespTecnico_CNPJ", r.CNPJ)
        .texto("CNFe_RespTecnico_Contato", r.Contato)
        .texto("CNFe_RespTecnico_eMail", r.Email)
        .texto("CNFe_RespTecnico_Telefone", r.Telefone);
    return c;
}

TComandoNFe Comando_SetNFCe_CSRT(const TReg_CSRT& r, const QString& hash, bool configuracao) {
    TComandoNFe c(configuracao ? QStringLiteral("CNFe_SetNFe_CSRTConfig")
                               : QStringLiteral("CNFe_SetNFe_CSRT"));
    c.texto("CNFe_UF", r.UF)
        .inteiro("CNFe_idCSRT", r.Id)
        .texto("CNFe_CodigoCSRT", r.Codigo)
        .texto("CNFe_hashCSRT", hash);
    return c;
}

TComandoNFe Comando_SetNFCe_URL(const QString& urlQRCode, const QString& urlDanfe) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_URL"));
    c.texto("CNFe_URL_QRCODE", urlQRCode.trimmed()).texto("CNFe_URL_DANFE", urlDanfe.trimmed());
    return c;
}

TComandoNFe Comando_SetNFCe_InfoSupl(const TReg_InfoSupl& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_InfoSupl"));
    c.texto("CNFe_QRCODE", r.QRCODE).texto("CNFe_URL", r.URL);
    return c;
}
