// The sale-side NF-e builder on the demo chain with the engine library and the SEFAZ stand-in: an
// agreement note with its instalments, a customer return with the documents it returns and a
// homologation note with card payments each become a signed XML that the official schema and
// xmlsec1 accept and that SEFAZ authorises; a refused block or an invalid lot stops the note at its
// step, and nothing after that step reaches the engine.

#include <gtest/gtest.h>

#include "documents/uClass_Venda.h"
#include "fiscal/tests/NotaTransferenciaTeste.h"
#include "fiscal/tests/NotaVendaTeste.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "fiscal/uClass_NFe.h"
#include "platform/engines/nfe/Esquemas.h"
#include "tax/NotaImpostoCTRL.h"
#include "testing/TestEnvironment.h"

namespace teste_nfe_venda {

using programanfe::LerArquivo;

using notavenda::chave;
using notavenda::gravar;

class NFeVenda : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        programanfe::Preparar("senha-a1");
        notatransf::CarregarDemo();
        mrqtest::execSql(
            "insert into scfcfo (cfo_cfop, cfo_tipo, cfo_descricao) values (5949, 22, 'NOTA CONVENIO - OUTRA "
            "SAIDA NAO ESPECIFICADA')");
        // The agreement company billed by the note: its neighbourhood and a state registration of SP.
        mrqtest::execSql(
            "update caremp set emp_bairro = 1, emp_cep = '13070-000', emp_inscricao = '110042505014', "
            "emp_telefone = '(19) 3222-1000' where emp_empresa = 10");
    }
    static void TearDownTestSuite() { programanfe::Encerrar(); }

    // With `trace` the driver writes every command it sends to its trace file.
    static std::unique_ptr<TClass_NFe> Driver(bool trace = false) {
        return std::make_unique<TClass_NFe>(
            1, "1", trace, false, true, QString(), false,
            std::make_unique<programanfe::ConfigFilial>(programanfe::Configuracao()));
    }
    // The record as the posting stores it before the builder runs, without stored choices.
    static TReg_NFELCT Registro() {
        TReg_NFELCT r = notatransf::Registro();
        r.lct_tipo_operacao = -1;
        return r;
    }
    // Builds the note: the status, and the XML when it was written.
    static QString Gerar(TClass_NFe& d, const TReg_ChaveNotaVenda& c, TReg_RetornoXML& xml) {
        QString status;
        d.GerarNota(c, Registro(), xml, 1, 1, 4, 1, 0, 0, QString(), status);
        return status;
    }
    // Schema-valid, signed with the branch's certificate, authorised by SEFAZ.
    static QString Conferir(TClass_NFe& d, const TReg_RetornoXML& xml) {
        programanfe::ConferirEsquemaEAssinatura(xml.XMLFileName);
        const QString x = LerArquivo(xml.XMLFileName);
        TReg_RetornoEnvio envio;
        QString status;
        d.EnviarNFe(envio, status);
        EXPECT_EQ(status, "");
        EXPECT_EQ(envio.CodigoMensagem, 100) << envio.Mensagem.toStdString();
        EXPECT_EQ(envio.Protocolo.size(), 15);
        return x;
    }
    static void contem(const QString& x, const QStringList& trechos) {
        for (const QString& t : trechos) EXPECT_TRUE(x.contains(t)) << t.toStdString();
    }
    static QString LogMotor() { return LerArquivo(programanfe::NoPrograma("QuorNFe004.log")); }
};

// Billed to the agreement company: its instalments go as duplicates and bill; without payment rows
// the note is paid on credit by the instalment plan.
TEST_F(NFeVenda, AgreementNoteCarriesTheCompanyAndItsInstalments) {
    gravar({TOperacaoVenda::NotaConvenioNFe, 701, "10", "0", 5949, 5949, 5949});
    const int tipo = TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::NotaConvenioNFe);
    mrqtest::execSql(
        QStringLiteral("insert into carkeynf (key_fg, key_id, key_nf_fg, key_nf_nota, key_nf_tipo, "
                       "key_nf_serie) values (1, '77', 1, 701, %1, '1')")
            .arg(tipo));
    mrqtest::execSql(
        "insert into carkey (key_fg, key_id, key_empresa, key_dt_cobranca, key_valortotal, "
        "key_id_agrup_fech) "
        "values (1, 9001, 10, current_date + interval 10 day, 60, '000177'), (1, 9002, 10, current_date + "
        "interval 40 day, 70, '000177'), (1, 9003, 10, current_date + interval 40 day, 30, '000177')");
    auto d = Driver(true);
    TReg_RetornoXML xml;
    ASSERT_EQ(Gerar(*d, chave(TOperacaoVenda::NotaConvenioNFe, 701), xml), "");
    const QString x = Conferir(*d, xml);
    // The engine names every recipient of a homologation-environment note its own way: the name sent
    // is in the driver's trace.
    const QString trace = LerArquivo(d->ArquivoTrace());
    EXPECT_TRUE(trace.contains("CNFe_Nome=METALURGICA MODELO S/A@#@"));
    // The instalments go first, the bill after the last of them.
    EXPECT_EQ(trace.count("CNFe_Comando=CNFe_SetNFe_CobrancaDuplicatas@#@"), 2);
    EXPECT_GT(trace.indexOf("CNFe_Comando=CNFe_SetNFe_Cobranca@#@"),
              trace.lastIndexOf("CNFe_Comando=CNFe_SetNFe_CobrancaDuplicatas@#@"));
    const QDate primeiro = QDate::currentDate().addDays(10), segundo = QDate::currentDate().addDays(40);
    contem(x, {"<CNPJ>33000167000101</CNPJ>", "<IE>110042505014</IE>", "<CFOP>5949</CFOP>",
               "<natOp>NOTA CONVENIO - OUTRA SAIDA NAO ESPECIFICADA</natOp>",
               "<fat><nFat>701-1</nFat><vOrig>160.00</vOrig><vDesc>0.00</vDesc><vLiq>160.00</vLiq></fat>",
               "<dup><nDup>001</nDup><dVenc>" + primeiro.toString("yyyy-MM-dd") +
                   "</dVenc><vDup>60.00</vDup></dup>",
               "<dup><nDup>002</nDup><dVenc>" + segundo.toString("yyyy-MM-dd") +
                   "</dVenc><vDup>100.00</vDup></dup>",
               "<indPag>1</indPag><tPag>05</tPag><vPag>160.00</vPag>", "<nLote>AM2310X</nLote>",
               "<vNF>160.00</vNF>"});
    EXPECT_FALSE(x.contains("<entrega>"));
    EXPECT_FALSE(x.contains("<retirada>"));

    // An instalment already due: the same note goes without billing.
    mrqtest::execSql("update carkey set key_dt_cobranca = current_date - interval 1 day where key_id = 9001");
    auto d2 = Driver();
    ASSERT_EQ(Gerar(*d2, chave(TOperacaoVenda::NotaConvenioNFe, 701), xml), "");
    EXPECT_FALSE(LerArquivo(xml.XMLFileName).contains("<cobr>"));
}

// A customer return enters the goods back: delivered to and picked up at the issuer, purpose
// "return" without payment, and every document it returns referenced (an NF-e by its key, a paper
// note by its model, number and issuer).
TEST_F(NFeVenda, CustomerReturnReferencesWhatItReturns) {
    gravar({TOperacaoVenda::RetornoClienteNFe, 702, "9000", "2", 1202, 1202, 1411});
    const int tipo = TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::RetornoClienteNFe);
    const QString chaveOrigem = "35260111222333000181550010000004011000000014";
    mrqtest::execSql(
        QStringLiteral("insert into vinclct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_base_oper, "
                       "lct_tipo_vinculo, lct_seq_vinc, lct_vinc_fg, lct_vinc_tipo, lct_vinc_nota, "
                       "lct_vinc_serie, lct_vinc_dt_emissao, lct_vinc_chave_nfe) values "
                       "(1, %1, 702, '1', 0, 1, 1, 1, %2, 401, '1', '2026-01-05', '%3'), "
                       "(1, %1, 702, '1', 0, 1, 2, 1, %4, 500, '--', '2025-12-01', '')")
            .arg(tipo)
            .arg(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::VendaNFe))
            .arg(chaveOrigem)
            .arg(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1)));
    auto d = Driver();
    TReg_RetornoXML xml;
    ASSERT_EQ(Gerar(*d, chave(TOperacaoVenda::RetornoClienteNFe, 702), xml), "");
    const QString x = Conferir(*d, xml);
    contem(x, {"<tpNF>0</tpNF>", "<idDest>1</idDest>", "<finNFe>4</finNFe>",
               "<refNFe>" + chaveOrigem + "</refNFe>",
               "<refNF><cUF>35</cUF><AAMM>2512</AAMM><CNPJ>11222333000181</CNPJ><mod>01</mod><serie>0</serie>"
               "<nNF>500</nNF></refNF>",
               "<retirada><CNPJ>11222333000181</CNPJ>", "<entrega><CNPJ>11222333000181</CNPJ>",
               "<CFOP>1202</CFOP>", "<CFOP>1411</CFOP>", "<tPag>90</tPag><vPag>0.00</vPag>"});
    EXPECT_EQ(x.count("<detPag>"), 1);
    // Without a carrier or a cargo row the volumes block still goes, empty but valid.
    EXPECT_TRUE(x.contains("<vol><nVol>0</nVol><pesoL>0.000</pesoL><pesoB>0.000</pesoB></vol>"));
}

// A homologation note names its recipient as SEFAZ demands; its payment rows are sent up to the
// note value (the card row that crosses it with what is left), the card with its data.
TEST_F(NFeVenda, HomologationNoteNamesItsRecipientAndCapsThePayments) {
    gravar({TOperacaoVenda::HomologacaoNFe, 703});
    const int tipo = TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::HomologacaoNFe);
    mrqtest::execSql(
        "insert into carcad (cad_fg, cad_codigo, cad_descricao, cad_cnpj_operadora) values (1, 5, "
        "'VISA', '01027058000191')");
    mrqtest::execSql(
        "insert into carcar1 (car_fg, car_seq, car_tef_venda, car_num_autorizacao) values (1, 9, 1, "
        "'AUT123')");
    mrqtest::execSql(
        QStringLiteral("insert into estlct5v (lct_fg, lct_nota, lct_tipo, lct_serie, lct_condicao_pgto, "
                       "lct_tipo_condicao, lct_nome_condicao, lct_valor, lct_cod_bandeira, "
                       "lct_operacao_bandeira, lct_operadora_bandeira, lct_seq_lcto_cartao) values "
                       "(1, 703, %1, '1', 1, 0, 'DINHEIRO', 100, 0, 0, 0, 0), "
                       "(1, 703, %1, '1', 4, 3, 'CARTAO', 80, 5, 1, 0, 9), "
                       "(1, 703, %1, '1', 1, 0, 'DINHEIRO', 5, 0, 0, 0, 0)")
            .arg(tipo));
    auto d = Driver(true);
    TReg_RetornoXML xml;
    ASSERT_EQ(Gerar(*d, chave(TOperacaoVenda::HomologacaoNFe, 703), xml), "");
    const QString x = Conferir(*d, xml);
    // The engine names every recipient of a homologation-environment note its own way: the name sent
    // is in the driver's trace.
    EXPECT_TRUE(LerArquivo(d->ArquivoTrace())
                    .contains("CNFe_Nome=NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL@#@"));
    contem(x, {"<tpNF>1</tpNF>", "<finNFe>1</finNFe>", "<tPag>01</tPag><vPag>100.00</vPag>",
               "<tPag>03</tPag><vPag>60.00</vPag><card><tpIntegra>1</tpIntegra><CNPJ>01027058000191</CNPJ>"
               "<tBand>01</tBand><cAut>AUT123</cAut></card>"});
    EXPECT_EQ(x.count("<detPag>"), 2);
}

// The first failure stops the note with its step: a lot beyond 2099 before the item is sent, a
// reference the engine refuses before the issuer is sent.
TEST_F(NFeVenda, FailuresStopAtTheirStep) {
    gravar({TOperacaoVenda::HomologacaoNFe, 710, "9000", "2", 5102, 5102, 5405, "2100-01-01"});
    gravar({TOperacaoVenda::HomologacaoNFe, 711});
    mrqtest::execSql(
        QStringLiteral("insert into vinclct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq_vinc, "
                       "lct_vinc_fg, lct_vinc_tipo, lct_vinc_nota, lct_vinc_chave_nfe) values "
                       "(1, %1, 711, '1', 1, 1, 4, 9, '3526')")
            .arg(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::HomologacaoNFe)));
    auto d = Driver();
    TReg_RetornoXML xml;
    EXPECT_EQ(Gerar(*d, chave(TOperacaoVenda::HomologacaoNFe, 710), xml),
              "Existem produtos com lotes inválidos, verifique.");
    d.reset();
    QFile::remove(programanfe::NoPrograma("QuorNFe004.log"));
    d = Driver();
    const QString st = Gerar(*d, chave(TOperacaoVenda::HomologacaoNFe, 711), xml);
    EXPECT_TRUE(st.startsWith("<GerarNota.REG_DOCTO_FISCAL_REF>: ")) << st.toStdString();
    EXPECT_TRUE(st.contains("3526")) << st.toStdString();
    const QString log = LogMotor();
    EXPECT_TRUE(log.contains("CNFe_SetNFe_DoctoFiscalRef"));
    EXPECT_FALSE(log.contains("CNFe_SetNFe_Emitente"));
    EXPECT_FALSE(log.contains("CNFe_AssinarXML"));
    EXPECT_EQ(Gerar(*d, chave(TOperacaoVenda::HomologacaoNFe, 799), xml),
              "Erro ao consultar Nota Fiscal: NF não localizada");

    // A product whose type names no main group reads as not found, as one that is gone.
    struct Produto {
        const char* nome;
        const char* sql;
        const char* desfaz;
        const char* status;
    };
    for (const Produto& p :
         {Produto{"type without main group", "update estcad set cad_tipo_produto = 99 where cad_codigo = 1002",
                  "update estcad set cad_tipo_produto = 1 where cad_codigo = 1002",
                  "Erro ao consultar Produto: Produto não localizado"},
          Produto{"product gone", "update estlct2v set lct_codigo = 999999 where lct_nota = 711 and lct_seq = 2",
                  "update estlct2v set lct_codigo = 1002 where lct_nota = 711 and lct_seq = 2",
                  "Erro ao consultar Produto: Produto não localizado"}}) {
        SCOPED_TRACE(p.nome);
        mrqtest::execSql("delete from vinclct where lct_nota = 711");
        mrqtest::execSql(p.sql);
        auto d2 = Driver();
        EXPECT_EQ(Gerar(*d2, chave(TOperacaoVenda::HomologacaoNFe, 711), xml), p.status);
        mrqtest::execSql(p.desfaz);
    }
}

// An M1 agreement note and an M1 customer return on a series the branch issues electronically are
// NF-e as their NF-e kinds are: the agreement note billed to the company as an exit paid by its
// plan, the return an entry with purpose "return" and the document it returns referenced.
TEST_F(NFeVenda, M1KindsOnAnElectronicSeries) {
    const QString chaveOrigem = "35260111222333000181550010000004021000000029";
    struct Caso {
        const char* nome;
        notavenda::Nota nota;
        QStringList trechos;
    };
    const Caso casos[] = {
        {"agreement note M1",
         {TOperacaoVenda::NotaConvenio, 720, "10", "0", 5949, 5949, 5949},
         {"<tpNF>1</tpNF>", "<finNFe>1</finNFe>", "<CNPJ>33000167000101</CNPJ>",
          "<indPag>1</indPag><tPag>05</tPag><vPag>160.00</vPag>"}},
        {"customer return M1",
         {TOperacaoVenda::RetornoClienteM1, 721, "9000", "2", 1202, 1202, 1411},
         {"<tpNF>0</tpNF>", "<finNFe>4</finNFe>", "<CNPJ>11222333000262</CNPJ>",
          "<refNFe>" + chaveOrigem + "</refNFe>", "<tPag>90</tPag><vPag>0.00</vPag>"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        gravar(c.nota);
        mrqtest::execSql(
            QStringLiteral("insert into vinclct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_base_oper, "
                           "lct_tipo_vinculo, lct_seq_vinc, lct_vinc_fg, lct_vinc_tipo, lct_vinc_nota, "
                           "lct_vinc_serie, lct_vinc_dt_emissao, lct_vinc_chave_nfe) values "
                           "(1, %1, %2, '1', 0, 1, 1, 1, %3, 402, '1', '2026-01-05', '%4')")
                .arg(TTiposNotaVenda::Get_NumTipo(c.nota.op))
                .arg(c.nota.numero)
                .arg(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::VendaNFe))
                .arg(c.nota.op == TOperacaoVenda::RetornoClienteM1 ? chaveOrigem : QString()));
        auto d = Driver();
        TReg_RetornoXML xml;
        ASSERT_EQ(Gerar(*d, chave(c.nota.op, c.nota.numero), xml), "");
        const QString x = Conferir(*d, xml);
        contem(x, c.trechos);
        // Only the NF-e return repeats the issuer as delivery and pick-up place.
        EXPECT_FALSE(x.contains("<entrega>"));
    }
}

// A return names the document it returns: a customer return linked to nothing is not built, and
// a note the record decides as a return whose CFOPs are not return CFOPs goes as a plain note.
TEST_F(NFeVenda, ReturnWithoutTheReturnedDocumentIsNotBuilt) {
    gravar({TOperacaoVenda::RetornoClienteNFe, 760, "9000", "2", 1202, 1202, 1411});
    QFile::remove(programanfe::NoPrograma("QuorNFe004.log"));
    auto d = Driver();
    TReg_RetornoXML xml;
    EXPECT_EQ(Gerar(*d, chave(TOperacaoVenda::RetornoClienteNFe, 760), xml),
              "Impossível continuar, a NF-e de devolução não referencia o documento devolvido");
    EXPECT_FALSE(LogMotor().contains("CNFe_SetNFe_IdNF"));
    EXPECT_FALSE(LogMotor().contains("CNFe_AssinarXML"));

    gravar({TOperacaoVenda::HomologacaoNFe, 761});
    TReg_NFELCT r = Registro();
    r.lct_tipo_operacao = 1;
    r.lct_finalidade_nfe = 4;
    auto d2 = Driver();
    QString status;
    d2->GerarNota(chave(TOperacaoVenda::HomologacaoNFe, 761), r, xml, 1, 1, 4, 0, 0, 0, QString(), status);
    ASSERT_EQ(status, "");
    const QString x = Conferir(*d2, xml);
    contem(x, {"<finNFe>1</finNFe>"});
    EXPECT_FALSE(x.contains("<NFref>"));
}

// The note's value is what its written parts add up to: the freight, insurance and other expenses
// its items carry count, whatever value the stored header keeps; its payment is held to it.
TEST_F(NFeVenda, NoteValueIsTheSumOfItsWrittenParts) {
    gravar({TOperacaoVenda::HomologacaoNFe, 770});
    const int tipo = TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::HomologacaoNFe);
    mrqtest::execSql(
        QString("insert into estlct7v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_vlr_frete, "
                "lct_vlr_despesa, lct_vlr_seguro) values (1, %1, 770, '1', 1, 7.50, 1.25, 0.40), "
                "(1, %1, 770, '1', 2, 2.50, 0, 0)")
            .arg(tipo));
    auto d = Driver();
    TReg_RetornoXML xml;
    ASSERT_EQ(Gerar(*d, chave(TOperacaoVenda::HomologacaoNFe, 770), xml), "");
    const QString x = Conferir(*d, xml);
    contem(x, {"<vProd>160.00</vProd><vFrete>10.00</vFrete><vSeg>0.40</vSeg>",
               "<vOutro>1.25</vOutro><vNF>171.65</vNF>", "<tPag>01</tPag><vPag>171.65</vPag>"});
    EXPECT_EQ(programanfe::DiferencasTotais(x), QStringList());
}

// The posting run's consumer flag (a return to a consumer of another state under a CFOP of the
// branch's state) sends the recipient as a non-contributor without its state registration, not
// present, with the final consumer the record keeps; without it the stored choices stand.
TEST_F(NFeVenda, NonContributorFlagDropsTheRegistration) {
    gravar({TOperacaoVenda::HomologacaoNFe, 740});
    struct Caso {
        const char* nome;
        std::uint8_t naoContribuinte;
        std::uint8_t consumidor;  // the record's final consumer
        const char* indIEDest;
        bool comIE;
        const char* indFinal;
        const char* indPres;
    };
    const Caso casos[] = {
        {"contributor", 0, 0, "1", true, "0", "1"},
        {"contributor, final consumer", 0, 1, "1", true, "1", "1"},
        {"non-contributor, final consumer", 1, 1, "9", false, "1", "0"},
        {"non-contributor as the record says", 1, 0, "9", false, "0", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TReg_NFELCT r = Registro();
        r.lct_tipo_operacao = 1;
        r.lct_finalidade_nfe = 1;
        r.lct_local_destino_operacao = 1;
        r.lct_presenca_comprador = 1;
        r.lct_tipo_consumidor = c.consumidor;
        auto d = Driver();
        TReg_RetornoXML xml;
        QString status;
        d->GerarNota(chave(TOperacaoVenda::HomologacaoNFe, 740), r, xml, 1, 1, 4, 0, 0, c.naoContribuinte,
                     QString(), status);
        ASSERT_EQ(status, "");
        programanfe::ConferirEsquemaEAssinatura(xml.XMLFileName);
        const QString x = LerArquivo(xml.XMLFileName);
        const QString dest = x.mid(x.indexOf("<dest>"), x.indexOf("</dest>") - x.indexOf("<dest>"));
        EXPECT_TRUE(dest.contains(QString("<indIEDest>%1</indIEDest>").arg(c.indIEDest))) << dest.toStdString();
        EXPECT_EQ(dest.contains("<IE>110042505014</IE>"), c.comIE) << dest.toStdString();
        contem(x, {QString("<indFinal>%1</indFinal><indPres>%2</indPres>").arg(c.indFinal, c.indPres)});
    }
}

// Each item names the main group of its product's type (none for group 0); a service item takes
// its ISS taxation from the product's ISS nature and, when its ISS entry has no CNAE, the issuer
// names the product's CNAE.
TEST_F(NFeVenda, ItemsNameTheirMainGroupAndServicesTheirIssData) {
    gravar({TOperacaoVenda::HomologacaoNFe, 750});
    struct Grupo {
        int grupo;
        const char* texto;  // "" no infAdProd
    };
    for (const Grupo& g : {Grupo{0, ""}, Grupo{1, "perfumaria"}, Grupo{3, "conveniencia"}}) {
        SCOPED_TRACE(g.grupo);
        mrqtest::execSql(QString("update esttdp set tdp_grupo_principal = %1 where tdp_tipo_produto = 1").arg(g.grupo));
        auto d = Driver();
        TReg_RetornoXML xml;
        ASSERT_EQ(Gerar(*d, chave(TOperacaoVenda::HomologacaoNFe, 750), xml), "");
        const QString x = LerArquivo(xml.XMLFileName);
        if (QString(g.texto).isEmpty())
            EXPECT_FALSE(x.contains("<infAdProd>")) << x.toStdString();
        else
            EXPECT_EQ(x.count(QString("<infAdProd>%1</infAdProd>").arg(g.texto)), 2) << x.toStdString();
    }
    mrqtest::execSql("update esttdp set tdp_grupo_principal = 1 where tdp_tipo_produto = 1");

    // Item 2 as a service (CFOP 5933, CST 90 with an ISS entry without CNAE).
    mrqtest::execSql(
        "insert ignore into scfcfo (cfo_cfop, cfo_tipo, cfo_descricao) values (5933, 4, 'PRESTACAO DE "
        "SERVICO')");
    gravar({TOperacaoVenda::HomologacaoNFe, 751, "9000", "2", 5102, 5102, 5933});
    const int tipo = TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::HomologacaoNFe);
    mrqtest::execSql(QString("update lctcfop set lct_cst_csosn = 90 where lct_nota = 751 and lct_seq = 2 and "
                             "lct_tipo = %1")
                         .arg(tipo));
    mrqtest::execSql(
        QString("insert into lctiss (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
                "lct_codigo_participante, lct_base_iss, lct_perc_iss, lct_valor_issqn, lct_municipio_incidencia, "
                "lct_cnae, lct_servico_11603, lct_codigo_municipio) values (1, 0, %1, 751, '1', 2, 0, 60, 5, 3, "
                "0, 0, '4.03', '0403')")
            .arg(tipo));
    mrqtest::execSql("insert into estcad2 (cad_fg, cad_codigo, cad_atividade, cad_cnae) values (1, 1002, 0, "
                     "8630503) on duplicate key update cad_cnae = 8630503");
    struct Natureza {
        int natureza;
        const char* situacao;
    };
    for (const Natureza& n : {Natureza{0, "1"}, Natureza{3, "4"}, Natureza{5, "2"}, Natureza{9, "0"}}) {
        SCOPED_TRACE(n.natureza);
        mrqtest::execSql(QString("update estcad1 set cad_natureza_operacao = %1 where cad_fg = 1 and cad_codigo "
                                 "= 1002")
                             .arg(n.natureza));
        auto d = Driver(true);
        TReg_RetornoXML xml;
        QString status;
        d->GerarNota(chave(TOperacaoVenda::HomologacaoNFe, 751), Registro(), xml, 0, 1, 4, 1, 0, 0, QString(),
                     status);
        ASSERT_EQ(status, "");
        const QString trace = d->LinhasTrace().join('\n');
        EXPECT_TRUE(trace.contains("CNFe_CNAE=8630503@#@")) << trace.toStdString();
        EXPECT_TRUE(trace.contains(QString("CNFe_SituacaoTributariaISSQN=%1@#@").arg(n.situacao)));
    }
    mrqtest::execSql("update estcad1 set cad_natureza_operacao = null where cad_codigo = 1002");
    mrqtest::execSql("delete from estcad2 where cad_codigo = 1002");
}

}  // namespace teste_nfe_venda
