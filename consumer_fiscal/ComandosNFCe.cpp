#include "consumer_fiscal/ComandosNFCe.h"

#include "fiscal/ComandosNFe.h"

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
    return Comando_SetNFe_Destinatario(r).sem({"CNFe_IndIEDest"});
}

TComandoNFe Comando_SetNFCe_Item(const TReg_Item& r) {
    // The NF-e's item without the simplified-regime credit, deferral, interstate sharing, return
    // and approximate-tax keys.
    return Comando_SetNFe_Item(r).sem({"CNFe_AliqCredSimples",
                                       "CNFe_VlrCredSimples",
                                       "CNFe_ValorICMSSemDiferimento",
                                       "CNFe_PercentualDiferimento",
                                       "CNFe_ValorICMSDiferido",
                                       "CNFe_ValorFCPDiferido",
                                       "CNFe_PercFCPDiferido",
                                       "CNFe_ValorFCPEfetivo",
                                       "CNFe_ValorICMSSubstituto",
                                       "CNFe_ValorICMSSTDesoneracao",
                                       "CNFe_MotivoDesoneracaoICMSST",
                                       "CNFe_PercentualDev",
                                       "CNFe_ValorIPIDev",
                                       "CNFe_ValorBCUFDest",
                                       "CNFe_ValorBCFCPUFDest",
                                       "CNFe_PercFCPUFDest",
                                       "CNFe_PercICMSUFDest",
                                       "CNFe_PercICMSInter",
                                       "CNFe_PercICMSInterPartilha",
                                       "CNFe_ValorFCPUFDest",
                                       "CNFe_ValorICMSUFDest",
                                       "CNFe_ValorICMSUFRemet",
                                       "CNFe_ValorTotalTributosItem"});
}

TComandoNFe Comando_SetNFCe_TotalNF(const TReg_TotalNF& r) {
    return Comando_SetNFe_TotalNF(r).sem({"CNFe_ValorTotalTributos", "CNFe_ValorTotalFCPUFDest",
                                          "CNFe_ValorTotalICMSUFDest", "CNFe_ValorTotalICMSUFRemet"});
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
