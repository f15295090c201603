// The command texts of the configuration and of every NF-e block: the keys in the order the engine
// reads them, every key present, and the values that go through a converter or a special form.

#include <gtest/gtest.h>

#include "fiscal/ComandosNFe.h"
#include "fiscal/uClass_NFe.h"
#include "framework/DateUtil.h"

namespace {

// Splits the command's whole text into its "key=value" lines with Split_RetornoComando, the same
// list the key and value helpers below read.
QStringList linhasDe(const TComandoNFe& c) {
    QStringList lista;
    Split_RetornoComando(c.Texto(), lista);
    return lista;
}

// Takes the text before the first '=' of each line; a line without '=' makes indexOf return -1,
// and left(-1) returns the whole line, so it still shows up as a key and breaks the comparison.
QStringList chavesDe(const TComandoNFe& c) {
    QStringList chaves;
    for (const QString& linha : linhasDe(c)) chaves << linha.left(linha.indexOf('='));
    return chaves;
}

// A missing key records a non-fatal failure naming that key and then returns whatever
// Get_ValorComando gives, so one absent key does not stop the other checks of the same test.
QString valorDe(const TComandoNFe& c, const char* chave) {
    const QStringList linhas = linhasDe(c);
    EXPECT_TRUE(Tem_CampoComando(chave, linhas)) << chave;
    return Get_ValorComando(chave, linhas);
}

// Turns a blank-separated list of names into "CNFe_"-prefixed keys; SkipEmptyParts lets the long
// literals be joined across lines with trailing or doubled blanks without producing empty keys.
QStringList comPrefixo(const QString& nomes) {
    QStringList lista;
    for (const QString& n : nomes.split(' ', Qt::SkipEmptyParts)) lista << "CNFe_" + n;
    return lista;
}

// Each block built from a default record must carry its command name, open its text with the name
// marker, and list exactly the expected keys in order, with CNFe_Comando first.
TEST(ComandosNFeBlocos, KeysInTheOrderTheEngineReadsThem) {
    // Ties a built command to the name it must report and the blank-separated key list its text
    // must hold.
    struct Bloco {
        TComandoNFe comando;
        const char* nome;
        QString chaves;
    };
    TReg_TransporteVolumes volumes;
    TReg_Cobranca cobranca;
    TReg_Duplicata duplicata;
    TReg_InfoAdicional info;
    TReg_AutObterXML autorizado;
    const QList<Bloco> blocos = {
        {Comando_SetNFe_Config(TReg_PARNFE{}), "CNFe_SetNFe_Config",
         "Filial UF Ambiente Versao Timeout Tipo_certificado NSerie_certificado Senha_certificado "
         "Emissao_certificado Validade_certificado Nome_Certificado MD5_Certificado Path_Certificado "
         "Orientacao_danfe Impressao_danfe ImpressoraRede_danfe Logo_danfe ProxyHost ProxyPort ProxyUser "
         "ProxyPass Servidor_email Porta_email Tipo_conexao_email Usuario_email Senha_email Assunto_email "
         "Mensagem_email SSLlib SSLcryptlib SSLhttplib SSLxmlsignlib SSLtype"},
        {Comando_SetNFe_IdNF(TReg_ID{}), "CNFe_SetNFe_IdNF",
         "UF NF NaturezaOperacao IndicadorPagamento Modelo Serie DataEmissao DataSaidaEntrada "
         "HoraSaidaEntrada TipoNF CodigoMunicipioIBGE TipoEmissao TipoAmbiente FinalidadeNFe VersaoSistema "
         "IdDestino IndFinal PresencaComprador Versao ChaveSeguranca IndicadorIntermediador"},
        {Comando_SetNFe_Emitente(TReg_Emitente{}), "CNFe_SetNFe_Emitente",
         "CNPJCPF IE Razao Fantasia EnderecoFone EnderecoCEP EnderecoLogradouro EnderecoNumero "
         "EnderecoComplemento EnderecoBairro CodigoMunicipioIBGE Cidade UF CodigoPais Pais IEST IM CNAE CRT"},
        {Comando_SetNFe_Entrega(TReg_Entrega{}), "CNFe_SetNFe_Entrega",
         "CNPJCPF IE Razao EnderecoFone EnderecoCEP EnderecoLogradouro EnderecoNumero EnderecoComplemento "
         "EnderecoBairro CodigoMunicipioIBGE Cidade UF CodigoPais Pais"},
        {Comando_SetNFe_Retirada(TReg_Retirada{}), "CNFe_SetNFe_Retirada",
         "CNPJCPF IE Razao EnderecoFone EnderecoCEP EnderecoLogradouro EnderecoNumero EnderecoComplemento "
         "EnderecoBairro CodigoMunicipioIBGE Cidade UF CodigoPais Pais"},
        {Comando_SetNFe_Destinatario(TReg_Destinatario{}), "CNFe_SetNFe_Destinatario",
         "CNPJCPF IndIEDest IE SUFRAMA Nome EnderecoFone EnderecoCEP EnderecoLogradouro EnderecoNumero "
         "EnderecoComplemento EnderecoBairro CodigoMunicipioIBGE Cidade UF CodigoPais Pais"},
        {Comando_SetNFe_FormaPgto(TReg_FormaPgto{}), "CNFe_SetNFe_FormaPgto",
         "FormaPagamento ValorPagamento Cartao_CNPJ Cartao_Bandeira Cartao_Autorizacao Tipo_Integracao "
         "ValorTroco IndicadorPagamento DescricaoPagamento"},
        {Comando_SetNFe_TotalNF(TReg_TotalNF{}), "CNFe_SetNFe_TotalNF",
         "BCICMS ValorICMS ValorBCST ValorST ValorICMSST ValorProdutosServico ValorFrete ValorSeguro "
         "ValorDesconto ValorII ValorIPI ICMSValorPIS ICMSValorCOFINS ValorOutro ValorNF ValorTotalTributos "
         "ValorServicos ValorBC ValorISS ValorDeducaoBCISS ISSQNValorPIS ISSQNValorCOFINS "
         "ISSQNDtPrestacaoServico ISSQNValorDesconto ISSQNRegTrib ValorRetidoPIS ValorRetidoCOFINS "
         "ValorRetidoCSLL ValorBCIRRF ValorIRRF ValorBCRetidoPrevidencia ValorRetidoPrevidencia "
         "ValorTotalFCPUFDest ValorTotalICMSUFDest ValorTotalICMSUFRemet ValorTotalICMSDeson ValorTotalFCP "
         "ValorTotalFCPST ValorTotalFCPSTRet ValorTotalIPIDevol"},
        {Comando_SetNFe_Transporte(TReg_Transporte{}), "CNFe_SetNFe_Transporte",
         "ModalidadeFrete CNPJCPF Nome IE Endereco Municipio UF ValorServico BCRetencao ICMSRetencao "
         "ValorICMSRetido CFOP CodigoMunicipioIBGE Placa PlacaUF RNTC"},
        {Comando_SetNFe_TransporteVolumes(volumes), "CNFe_SetNFe_TransporteVolumes",
         "QuantidadeVolumes EspecieVolumes MarcaVolumes NumeracaoVolumes PesoLiquido PesoBruto"},
        {Comando_SetNFe_Cobranca(cobranca), "CNFe_SetNFe_Cobranca",
         "NumeroFatura ValorOriginal ValorDesconto ValorLiquido"},
        {Comando_SetNFe_CobrancaDuplicatas(duplicata), "CNFe_SetNFe_CobrancaDuplicatas",
         "NumeroDuplicata DataVencimento ValorDuplicata"},
        {Comando_SetNFe_InfoAdicional(info), "CNFe_SetNFe_InfoAdicional",
         "InfoComplementarFisco InfoAdicionalFisco ObservacaoContribuinteCampo ObservacaoContribuinteTexto "
         "ObservacaoFiscoCampo ObservacaoFiscoTexto"},
        {Comando_SetNFe_InfoIntermediador(TReg_InfoIntermediador{}), "CNFe_SetNFe_InfoIntermediador",
         "IndicadorIntermediador CNPJCPF Nome"},
        // The engine knows this command with a blank at the end of its name.
        {Comando_SetNFe_AutObterXML(autorizado), "CNFe_SetNFe_AutObterXML ", "CNPJCPF"},
    };
    // SCOPED_TRACE labels any failure inside the loop with the block's name, since one loop checks
    // all fifteen blocks.
    for (const Bloco& b : blocos) {
        SCOPED_TRACE(b.nome);
        EXPECT_EQ(b.comando.Nome(), b.nome);
        // The text must open with "@#@CNFe_Comando=<name>@#@"; for AutObterXML the trailing blank
        // of its name sits just before the closing "@#@".
        EXPECT_TRUE(b.comando.Texto().startsWith(QString("@#@CNFe_Comando=") + b.nome + "@#@"));
        // QStringList equality is order-sensitive, so a missing, extra or reordered key in any
        // block fails here.
        EXPECT_EQ(chavesDe(b.comando), QStringList{"CNFe_Comando"} + comPrefixo(b.chaves));
    }
    // Counts are also checked separately for the two longest blocks, 33 configuration keys and 40
    // total keys, each plus CNFe_Comando, so a name dropped from both the builder and the expected
    // literal still fails.
    EXPECT_EQ(chavesDe(Comando_SetNFe_Config(TReg_PARNFE{})).size(), 1 + 33);
    EXPECT_EQ(chavesDe(Comando_SetNFe_TotalNF(TReg_TotalNF{})).size(), 1 + 40);
    // The coupon number goes with "FE" in capitals.
    EXPECT_EQ(chavesDe(Comando_SetNFe_DoctoFiscalRef(TReg_DoctoFiscalRef{})),
              QStringList{"CNFe_Comando"} +
                  comPrefixo("ChaveNFe UF DataEmissao CNPJCPF Modelo Serie NF Modelo2 "
                             "NumeroECF") +
                  QStringList{"CNFE_COO"});
}

// A cleared item sends CNFe_Comando followed by 116 keys in the listed order, and its defaults
// come out in the converted form checked below.
TEST(ComandosNFeBlocos, ItemSendsItsHundredAndSixteenKeysInOrder) {
    TReg_Item item;
    // Limpa_Registro_Item sets the default values that the value checks at the end of this test
    // read.
    Limpa_Registro_Item(item);
    const TComandoNFe c = Comando_SetNFe_Item(item);
    EXPECT_EQ(c.Nome(), "CNFe_SetNFe_Item");
    const QStringList esperadas = comPrefixo(
        "SequenciaItem CodigoProduto EAN EANTributado DescricaoProduto NCM CEST EXTIPI CFOP UnidadeComercial "
        "QuantidadeComercial ValorUnComercializacao ValorTotalBruto UnidadeTributavel QuantidadeTributavel "
        "ValorUnitarioTributacao ValorTotalFrete ValorTotalSeguro ValorTotalOutros ValorDesconto "
        "InfoAdicionalProduto ItemServico IndEscalaRelevante CNPJFabricante CodBeneficioFiscal StrLotes "
        "PrecoMaximoConsumidor CSTICMS OrigemMercadoria ModalidadeBC ValorBCICMS AliquotaICMS ValorICMS "
        "ModalidadeBCST PercentualMVAST PercentualReducaoBCST ValorBCST AliquotaICMSST ValorICMSST "
        "PercentualReducaoBC TagICMSEfetivo PercentualRedBCEfet ValorBCEfet AliquotaICMSEfet ValorICMSEfet "
        "CSOSNIcms AliqCredSimples VlrCredSimples ValorICMSSemDiferimento PercentualDiferimento "
        "ValorICMSDiferido ValorBCFCP AliqFCP ValorFCP ValorFCPDiferido PercFCPDiferido ValorFCPEfetivo "
        "ValorBCFCPST AliqFCPST ValorFCPST ValorBCFCPSTRet AliqFCPSTRet ValorFCPSTRet ValorBCSTRet AliqSTRet "
        "ValorICMSSTRet ValorICMSSubstituto ValorICMSDesoneracao MotivoDesoneracaoICMS "
        "ValorICMSSTDesoneracao "
        "MotivoDesoneracaoICMSST ValorBCSTDestino ValorICMSSTDestino CSTIPI ClasseEnquadramento CNPJProdutor "
        "CodigoSelo QuantidadeSelo CodigoEnquadramento ValorBCIPI QuantidadeUnidade ValorUnidade AliquotaIPI "
        "ValorIPI PercentualDev ValorIPIDev CSTPIS ValorBCPIS AliquotaPIS ValorPIS QuantidadeBCProdutoPIS "
        "ValorAliquotaProdutoPIS CSTCOFINS ValorBCCOFINS AliquotaCOFINS ValorCOFINS "
        "QuantidadeBCProdutoCOFINS "
        "ValorAliquotaProdutoCOFINS ValorBCISSQN ValorAliquotaISSQN ValorISSQN CodigoMunicipioFG "
        "CodigoAtividadeISS SituacaoTributariaISSQN CodigoTributacaoMunicipal ValorDeducaoBCISSQN "
        "ValorBCUFDest "
        "ValorBCFCPUFDest PercFCPUFDest PercICMSUFDest PercICMSInter PercICMSInterPartilha ValorFCPUFDest "
        "ValorICMSUFDest ValorICMSUFRemet ValorTotalTributosItem");
    // ASSERT stops the test if the literal itself gains or loses a name, since the key comparison
    // would then check against a wrong list.
    ASSERT_EQ(esperadas.size(), 116);
    EXPECT_EQ(chavesDe(c), QStringList{"CNFe_Comando"} + esperadas);
    // A freshly cleared item: base by margin 2, no ST base mode, effective ICMS sent empty.
    EXPECT_EQ(valorDe(c, "CNFe_CodigoProduto"), "0");
    EXPECT_EQ(valorDe(c, "CNFe_ModalidadeBC"), "2");
    EXPECT_EQ(valorDe(c, "CNFe_ModalidadeBCST"), "0");
    EXPECT_EQ(valorDe(c, "CNFe_TagICMSEfetivo"), "0");
    EXPECT_EQ(valorDe(c, "CNFe_ValorBCEfet"), "0");
    // A false boolean is sent as "0"; the next test shows true sent as "1".
    EXPECT_EQ(valorDe(c, "CNFe_ItemServico"), "0");
}

// A filled item: numbers are sent without trailing zeros, text is sent unchanged, and several
// coded fields go through converters instead of being sent as stored.
TEST(ComandosNFeBlocos, ItemValues) {
    TReg_Item item;
    Limpa_Registro_Item(item);
    item.SequenciaItem = 2;
    item.DescricaoProduto = "DIPIRONA 500MG";
    item.CFOP = 5152;
    item.QuantidadeComercial = 3;
    item.ValorUnComercializacao = 1.23456789;
    item.ValorUnitarioTributacao = 10;
    // Raw 37037 comes out as "3.7037", so the Currency raw value carries four decimal places.
    item.ValorTotalBruto = Currency::fromRaw(37037);
    // The lot string keeps its inner blanks exactly as stored.
    item.StrLotes = "L1                  31/12/2026       2";
    // The stored CST code is converted on output; the test expects "9" for it.
    item.CSTICMS = static_cast<std::uint8_t>(TClass_NFe::Get_CSTICMSNFe(8));  // CST 60
    // Converted fields: stored 7 is sent as "3", reason 13 as "90", ST reason 8 as "9", while ST
    // base mode 4 is sent unchanged as "4".
    item.ModalidadeBC = 7;
    item.ModalidadeBCST = 4;
    item.MotivoDesoneracaoICMS = 13;
    item.MotivoDesoneracaoICMSST = 8;
    item.AliqFCP = Currency::fromInteger(2);
    item.ItemServico = true;
    const TComandoNFe c = Comando_SetNFe_Item(item);
    EXPECT_EQ(valorDe(c, "CNFe_SequenciaItem"), "2");
    EXPECT_EQ(valorDe(c, "CNFe_DescricaoProduto"), "DIPIRONA 500MG");
    EXPECT_EQ(valorDe(c, "CNFe_CFOP"), "5152");
    EXPECT_EQ(valorDe(c, "CNFe_ValorUnComercializacao"), "1.23456789");
    EXPECT_EQ(valorDe(c, "CNFe_ValorUnitarioTributacao"), "10");
    EXPECT_EQ(valorDe(c, "CNFe_ValorTotalBruto"), "3.7037");
    EXPECT_EQ(valorDe(c, "CNFe_StrLotes"), "L1                  31/12/2026       2");
    EXPECT_EQ(valorDe(c, "CNFe_CSTICMS"), "9");
    EXPECT_EQ(valorDe(c, "CNFe_ModalidadeBC"), "3");
    EXPECT_EQ(valorDe(c, "CNFe_ModalidadeBCST"), "4");
    EXPECT_EQ(valorDe(c, "CNFe_MotivoDesoneracaoICMS"), "90");
    EXPECT_EQ(valorDe(c, "CNFe_MotivoDesoneracaoICMSST"), "9");
    EXPECT_EQ(valorDe(c, "CNFe_AliqFCP"), "2");
    EXPECT_EQ(valorDe(c, "CNFe_ItemServico"), "1");
    // A totals field left untouched after clearing is still sent as "0".
    EXPECT_EQ(valorDe(c, "CNFe_ValorTotalTributosItem"), "0");
}

// Values of the other blocks pass through their own converters: decimal trimming, date and time
// forms, and coded fields mapped to other codes.
TEST(ComandosNFeBlocos, BlockValuesThroughTheirConverters) {
    TReg_ID id;
    Limpa_Registro_ID(id);
    id.UF = 35;
    id.Serie = 1;
    // Raw 31000 is 3.1000 and goes out trimmed as "3.1"; after fromInteger(4) it goes out as "4"
    // with no decimal point.
    id.Versao = Currency::fromRaw(31000);
    // A midnight time sends the date alone; a date with a time sends both, and the hour field
    // sends only the time part.
    id.DataEmissao = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    id.DataSaidaEntrada = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    id.HoraSaidaEntrada = id.DataSaidaEntrada;
    id.PresencaComprador = 6;
    id.IndicadorIntermediador = 2;
    id.ChaveSeguranca = "09071405";
    TComandoNFe c = Comando_SetNFe_IdNF(id);
    EXPECT_EQ(valorDe(c, "CNFe_UF"), "35");
    EXPECT_EQ(valorDe(c, "CNFe_Versao"), "3.1");
    EXPECT_EQ(valorDe(c, "CNFe_DataEmissao"), "05/03/2024");  // midnight: the date alone
    EXPECT_EQ(valorDe(c, "CNFe_DataSaidaEntrada"), "05/03/2024 14:07:09");
    EXPECT_EQ(valorDe(c, "CNFe_HoraSaidaEntrada"), "14:07:09");
    EXPECT_EQ(valorDe(c, "CNFe_PresencaComprador"), "9");
    EXPECT_EQ(valorDe(c, "CNFe_IndicadorIntermediador"), "1");
    EXPECT_EQ(valorDe(c, "CNFe_ChaveSeguranca"), "09071405");
    id.Versao = Currency::fromInteger(4);
    id.IndicadorIntermediador = 0;
    c = Comando_SetNFe_IdNF(id);
    EXPECT_EQ(valorDe(c, "CNFe_Versao"), "4");
    EXPECT_EQ(valorDe(c, "CNFe_IndicadorIntermediador"), "");

    TReg_TotalNF total;
    Limpa_Registro_TotalNF(total);
    total.ValorTotalTributos = Currency::fromRaw(123400);
    // Raw 1234500 goes out as "123.45".
    total.ValorNF = Currency::fromRaw(1234500);
    c = Comando_SetNFe_TotalNF(total);
    EXPECT_EQ(valorDe(c, "CNFe_ValorTotalTributos"), "0");
    EXPECT_EQ(valorDe(c, "CNFe_ValorNF"), "123.45");
    // A cleared totals record sends ISSQNRegTrib "2" and its empty service date as "30/12/1899".
    EXPECT_EQ(valorDe(c, "CNFe_ISSQNRegTrib"), "2");
    EXPECT_EQ(valorDe(c, "CNFe_ISSQNDtPrestacaoServico"), "30/12/1899");

    TReg_FormaPgto pgto;
    Limpa_Registro_FormaPgto(pgto);
    // Payment form 9 and card brand 4 both go out as "99", integration type 2 is unchanged, and
    // the cleared indicator is sent as "2".
    pgto.FormaPagamento = 9;
    pgto.Cartao_Bandeira = 4;
    pgto.Tipo_Integracao = 2;
    c = Comando_SetNFe_FormaPgto(pgto);
    EXPECT_EQ(valorDe(c, "CNFe_FormaPagamento"), "99");
    EXPECT_EQ(valorDe(c, "CNFe_Cartao_Bandeira"), "99");
    EXPECT_EQ(valorDe(c, "CNFe_Tipo_Integracao"), "2");
    EXPECT_EQ(valorDe(c, "CNFe_IndicadorPagamento"), "2");

    TReg_Transporte transporte;
    Limpa_Registro_Transporte(transporte);
    // A cleared transport record sends freight mode "9".
    EXPECT_EQ(valorDe(Comando_SetNFe_Transporte(transporte), "CNFe_ModalidadeFrete"), "9");

    TReg_Duplicata dup;
    Limpa_Registro_Duplicata(dup);
    // The duplicate's due date is written as dd/MM/yyyy.
    dup.DataVencimento = QDate(2024, 4, 30);
    EXPECT_EQ(valorDe(Comando_SetNFe_CobrancaDuplicatas(dup), "CNFe_DataVencimento"), "30/04/2024");

    TReg_DoctoFiscalRef ref;
    Limpa_Registro_DoctoFiscalRef(ref);
    // The COO value is read under the all-capitals key, and a cleared reference sends Modelo2 as
    // "3".
    ref.COO = "001234";
    c = Comando_SetNFe_DoctoFiscalRef(ref);
    EXPECT_EQ(valorDe(c, "CNFe_Modelo2"), "3");
    EXPECT_EQ(valorDe(c, "CNFE_COO"), "001234");

    TReg_PARNFE cfg;
    Limpa_Registro_PARNFE(cfg);
    cfg.Ambiente = 0;
    cfg.Versao = 3;
    cfg.Certificado.Senha = "s3gr3do";
    // Validity is stored as a day count from DateUtil::diasDeData and the command turns it back
    // into "15/01/2027".
    cfg.Certificado.DataValidade = DateUtil::diasDeData(QDate(2027, 1, 15));
    c = Comando_SetNFe_Config(cfg);
    EXPECT_EQ(valorDe(c, "CNFe_Ambiente"), "0");
    EXPECT_EQ(valorDe(c, "CNFe_Versao"), "3");
    EXPECT_EQ(valorDe(c, "CNFe_Senha_certificado"), "s3gr3do");
    EXPECT_EQ(valorDe(c, "CNFe_Validade_certificado"), "15/01/2027");
    // The cleared configuration sends DANFE orientation "1".
    EXPECT_EQ(valorDe(c, "CNFe_Orientacao_danfe"), "1");
}

}  // namespace
