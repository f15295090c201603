// Pages of the complementary-information dialog driven with keys on the offscreen platform: the
// customer choice (option 19), the benefit-programme and subsidised-sale splits (18, 22, 25), the
// consumer document and address (24), the cheque posting (14), the recipient (31) and the
// payment-link e-mail (30). Each fills, refuses bad input with its message, confirms and cancels;
// a cancel answers nothing. Pictures go to <build dir>/gallery/.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "controls/ui/CurrencyEdit.h"
#include "payments/tests/DesdobraAuxTeste.h"
#include "platform/host/dk_cmyf.h"

using desdobra_teste::DesdobraAuxTeste;
using namespace PoliticaCaixas;

namespace {

class PaginasTeste : public DesdobraAuxTeste {
protected:
    // Types over the focused edit's text (or the named edit's) and presses Enter.
    static void entra(TfDesdobraAux* d, const char* nome, const QString& texto) {
        auto* e = ctl<QLineEdit>(d, nome);
        digitar(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // What a cancelled dialog must answer: the record as reset at open.
    static void nadaRespondido(const TReg_DesdobraAux& s) {
        EXPECT_EQ(s.Confirmado, 0);
        EXPECT_EQ(s.Texto, "");
        for (int i = 0; i < 15; ++i) EXPECT_EQ(s.Campos[i], "") << i;
        EXPECT_EQ(s.Valor, Currency());
    }
    // Runs a box-free step and answers the boxes shown meanwhile.
    static void respondeCaixas(int n) {
        for (int i = 0; i < n; ++i) Enfileirar(Resposta::Valor(QString()));
    }
};

}  // namespace

// ---- option 19 -----------------------------------------------------------------------------

TEST_F(PaginasTeste, CustomerChoiceAnswersTheMemberLookedUpForTheCodeOnScreen) {
    mrqtest::clearTables({"cadcli", "clicnv", "caremp"});
    mrqtest::execSql(
        "insert into caremp (emp_empresa, emp_razao) values (5, 'PREFEITURA'), (6, 'SINDICATO');"
        "insert into cadcli (cli_codigo, cli_nome) values (123, 'ANA LIMA'), (456, 'JOSE REIS'), (789, 'SEM "
        "EMPRESA');"
        "insert into clicnv (cnv_cliente, cnv_empresa) values (123, 5), (456, 6), (789, 9)");
    const struct {
        const char* nome;
        QStringList codigos;  // typed one after the other, each followed by Enter
        QStringList mensagens;
        bool confirma;  // a last Enter confirms
        const char *convenio, *cliente, *razao, *empresa;
    } casos[] = {
        {"member", {"1230005"}, {}, true, "5", "123", "ANA LIMA", "PREFEITURA"},
        // A code typed after a lookup is looked up in turn: the answer is the member on screen.
        {"retyped", {"1230005", "4560006"}, {}, true, "6", "456", "JOSE REIS", "SINDICATO"},
        {"unknown", {"9990005"}, {"Cliente não localizado"}, false, "", "", "", ""},
        {"agreement unknown", {"7890009"}, {"Cliente não localizado"}, false, "", "", "", ""},
        {"letters dropped", {"12ab30005"}, {}, true, "5", "123", "ANA LIMA", "PREFEITURA"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        respondeCaixas(c.mensagens.size());
        const TReg_DesdobraAux s = abrir(registro(19), "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->windowTitle(), "Busca informações Clientes");
            auto* codigo = ctl<QLineEdit>(d, "ovtCliente");
            ASSERT_EQ(QApplication::focusWidget(), codigo);
            for (const QString& t : c.codigos) {
                codigo->selectAll();
                QTest::keyClicks(codigo, t);
                tecla(Qt::Key_Return);
            }
            if (QString(c.nome) == "member") {
                EXPECT_EQ(ctl<QLineEdit>(d, "ovtDConvenio")->text(), "PREFEITURA");
                foto(d, "desdobra_aux_cliente_convenio");
            }
            tecla(c.confirma ? Qt::Key_Return : Qt::Key_Escape);
        });
        EXPECT_EQ(textos(), c.mensagens);
        EXPECT_EQ(s.Confirmado, c.confirma ? 1 : 0);
        EXPECT_EQ(s.Texto, c.convenio);
        EXPECT_EQ(s.Campos[0], c.cliente);
        EXPECT_EQ(s.Campos[1], c.razao);
        EXPECT_EQ(s.Campos[2], c.empresa);
    }
    // F2 asks the customer search; the member chosen there is looked up at once.
    instala("QuorPesqClientes", "");
    mrqtest::escreverPrograma("QuorPesqClientes.resposta", "6\n456\nMAT-1\n");
    const TReg_DesdobraAux s = abrir(registro(19), "", [&](TfDesdobraAux* d) {
        tecla(Qt::Key_F2);
        EXPECT_EQ(ctl<QLineEdit>(d, "ovtCliente")->text(), "4560006");
        EXPECT_EQ(ctl<QLineEdit>(d, "ovtDCli")->text(), "JOSE REIS");
        tecla(Qt::Key_Return);
    });
    EXPECT_EQ(s.Confirmado, 1);
    EXPECT_EQ(s.Campos[0], "456");
    QFile::remove(mrqtest::arquivoPrograma("QuorPesqClientes.resposta"));
}

// ---- option 18 -----------------------------------------------------------------------------

TEST_F(PaginasTeste, BenefitProgrammeSplitConfirmsOnTheThirdEnterOfAnExactSum) {
    const QString inicio = "O total informado para recebimento (DINHEIRO + CHEQUE + CARTÃO + CREDIARIO";
    const struct {
        const char* nome;
        const char *dinheiro, *cartao;  // typed; the cheque stays as proposed (10.00)
        QString mensagem;
        int confirmado;
    } casos[] = {
        {"exact", "50", "40", "", 1},
        {"over", "60", "40",
         inicio +
             ") é superior ao valor total a receber do cliente. A soma total informada não pode gerar troco "
             "no recebimento",
         0},
        {"under", "10", "40",
         inicio +
             ") é inferior ao valor total a receber do cliente. A soma total informada não pode ser menor.",
         0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        if (!c.mensagem.isEmpty()) respondeCaixas(1);
        TReg_DesdobraAux e = registro(18);
        e.Campos[0] = "100.00";
        e.Campos[1] = "35.50";
        e.Campos[2] = "FARMA+";
        e.Campos[3] = "0";
        e.Campos[4] = "10";
        e.Campos[5] = "0";
        e.Campos[6] = "CREDIARIO";
        e.Campos[8] = "x";  // no agreement amount
        const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->windowTitle(), "Desdobramento");
            EXPECT_EQ(ctl<QLabel>(d, "lblDesdVlrPBM_Subsidio")->text(), "Valor Subsídio FARMA+");
            EXPECT_FALSE(ctl(d, "ovtDesdVlrPBM_VlrConvenio")->isVisible());
            EXPECT_FALSE(ctl(d, "ovtDesdVlrPBM_VlrModalidade")->isVisible());
            EXPECT_FALSE(ctl(d, "lblDesdVlrPBM_ObsTaxa")->isVisible());
            auto* dinheiro = ctl<QLineEdit>(d, "ovtDesdVlrPBM_VlrDINHEIRO");
            ASSERT_EQ(QApplication::focusWidget(), dinheiro);
            entra(d, "ovtDesdVlrPBM_VlrDINHEIRO", c.dinheiro);
            ASSERT_EQ(QApplication::focusWidget(), ctl(d, "ovtDesdVlrPBM_VlrCHEQUE"));
            tecla(Qt::Key_Return);
            auto* cartao = ctl<QLineEdit>(d, "ovtDesdVlrPBM_VlrCARTAO");
            ASSERT_EQ(QApplication::focusWidget(), cartao);
            QTest::keyClicks(cartao, "9");
            tecla(Qt::Key_Return);
            tecla(Qt::Key_Return);
            // A change on the last field starts the count again.
            digitar(cartao, c.cartao);
            tecla(Qt::Key_Return);
            tecla(Qt::Key_Return);
            EXPECT_TRUE(d->isVisible());
            if (c.confirmado) foto(d, "desdobra_aux_desdobramento_pbm");
            tecla(Qt::Key_Return);  // the third
            QCoreApplication::processEvents();
            if (c.confirmado) return;
            EXPECT_TRUE(d->isVisible());
            dinheiro->setFocus();
            tecla(Qt::Key_Escape);
        });
        EXPECT_EQ(textos(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        EXPECT_EQ(s.Confirmado, c.confirmado);
        if (c.confirmado) {
            EXPECT_EQ(s.Texto, "50.00");
            EXPECT_EQ(s.Campos[0], "10.00");
            EXPECT_EQ(s.Campos[1], "40.00");
        } else {
            nadaRespondido(s);
        }
    }
}

TEST_F(PaginasTeste, BenefitProgrammeLocksTheProposedNegativeAmountsAndThePaymentLinkOnes) {
    TReg_DesdobraAux e = registro(18);
    e.Campos[0] = "80";
    e.Campos[3] = "-1";
    e.Campos[4] = "5";
    e.Campos[5] = "0";
    e.Campos[7] = "12.5";
    e.Campos[8] = "20";
    e.ExibeModalidade = 1;
    abrir(e, "", [&](TfDesdobraAux* d) {
        auto* dinheiro = ctl<TCurrencyEdit>(d, "ovtDesdVlrPBM_VlrDINHEIRO");
        EXPECT_TRUE(dinheiro->isReadOnly());
        EXPECT_EQ(dinheiro->text(), "0.00");
        EXPECT_EQ(QApplication::focusWidget(), ctl(d, "ovtDesdVlrPBM_VlrCHEQUE"));
        EXPECT_TRUE(ctl(d, "ovtDesdVlrPBM_VlrConvenio")->isVisible());
        EXPECT_TRUE(ctl(d, "lblDesdVlrPBM_ObsTaxa")->isVisible());
        EXPECT_TRUE(ctl(d, "ovtDesdVlrPBM_VlrModalidade")->isVisible());
        tecla(Qt::Key_Escape);  // the first editable field cancels
    });
    e.VendaLinkPagamento = 1;
    e.Campos[3] = "10";
    abrir(e, "", [&](TfDesdobraAux* d) {
        EXPECT_TRUE(ctl<QLineEdit>(d, "ovtDesdVlrPBM_VlrDINHEIRO")->isReadOnly());
        EXPECT_TRUE(ctl<QLineEdit>(d, "ovtDesdVlrPBM_VlrCHEQUE")->isReadOnly());
        EXPECT_EQ(ctl<QLabel>(d, "lblDesdVlrPBM_CARTAO")->text(), "Valor LINK DE PAGAMENTO");
        EXPECT_EQ(ctl<QLabel>(d, "lblDesdVlrPBM_Modalidade")->text(), "Valor A PRAZO");
        EXPECT_EQ(QApplication::focusWidget(), ctl(d, "ovtDesdVlrPBM_VlrCARTAO"));
        tecla(Qt::Key_Escape);
    });
}

// ---- options 22 and 25 ---------------------------------------------------------------------

TEST_F(PaginasTeste, SubsidisedSaleSplitsTheCustomersPartByOption) {
    const QString naoConfere =
        "Soma dos valores lançados em Dinheiro, Cheque ou Cartão a ser pago pelo cliente não confere.";
    const struct {
        const char* nome;
        int opcao;
        const char *cheque, *cartao;  // proposed
        QStringList digitos;          // typed in each editable edit, in tab order
        const char* status;           // the status line before the confirming Enter
        bool confirma;
        const char *dinheiro, *rCheque, *rCartao;  // answers
    } casos[] = {
        {"22 exact", 22, "0", "0", {"30", "20", "10"}, "Valor a desdobrar: R$0.00", true, "30", "20", "10"},
        {"22 short", 22, "0", "0", {"30", "20", "5"}, "Valor a desdobrar: R$5.00", false, "", "", ""},
        {"25 short is on credit",
         25,
         "0",
         "0",
         {"30", "0", "5.5"},
         "Total a ser pago A Prazo pelo Cliente: R$24.50",
         true,
         "30",
         "0",
         "5.5"},
        {"25 over", 25, "0", "0", {"30", "20", "15"}, "Sobrando: R$5.00", false, "", "", ""},
        {"22 cash only", 22, "-1", "-1", {"60"}, "Valor a desdobrar: R$0.00", true, "60", "0", "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        if (!c.confirma) respondeCaixas(1);
        TReg_DesdobraAux e = registro(c.opcao);
        e.Valor = Currency::fromInteger(100);
        e.Texto = "40";
        e.Campos[1] = c.cheque;
        e.Campos[2] = c.cartao;
        const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->windowTitle(), "Desdobramento do Valor Pago pelo Cliente");
            EXPECT_EQ(ctl<QLineEdit>(d, "ovtSubsCliente")->text(), "60.00");
            for (const QString& t : c.digitos) {
                digitar(static_cast<QLineEdit*>(QApplication::focusWidget()), t);
                tecla(Qt::Key_Return);
            }
            EXPECT_EQ(ctl<QLabel>(d, "lblSubsADesdobrar")->text(), c.status);
            if (QString(c.nome) == "22 exact") foto(d, "desdobra_aux_venda_subsidio");
            tecla(Qt::Key_Return);  // the second Enter on the last edit
            QCoreApplication::processEvents();
            if (c.confirma) return;
            // A wrong sum starts over from cash with every amount at zero.
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), ctl(d, "ovtSubsDinheiro"));
            EXPECT_EQ(ctl<QLineEdit>(d, "ovtSubsCartao")->text(), "0.00");
            tecla(Qt::Key_Escape);
        });
        EXPECT_EQ(textos(), c.confirma ? QStringList() : QStringList{naoConfere});
        EXPECT_EQ(s.Confirmado, c.confirma ? 1 : 0);
        EXPECT_EQ(s.Texto, c.dinheiro);
        EXPECT_EQ(s.Campos[0], c.rCheque);
        EXPECT_EQ(s.Campos[1], c.rCartao);
    }
}

// ---- option 24 -----------------------------------------------------------------------------

TEST_F(PaginasTeste, ConsumerDocumentAndAddressConfirmOnlyWhenBothHalvesPass) {
    const QString paf =
        "É necessário informar o endereço do consumidor utilizado nas vendas, de acordo com o\n"
        "Ato Cotepe/ICMS Nº 6, de 14 de Abril de 2008 que implementa o PAF-ECF.";
    const QString invalido = "O número do documento informado não corresponde a um CPF/CNPJ válido";
    const struct {
        const char* nome;
        int modo;
        bool exige;
        const char *documento, *numero;  // typed
        QStringList mensagens;
        int confirmado;
        const char* rDocumento;
    } casos[] = {
        {"no document, full address", 0, false, "", "12", {}, 1, ""},
        {"valid person", 0, false, "52998224725", "12", {}, 1, "529.982.247-25"},
        {"wrong check digit", 0, false, "52998224724", "12", {invalido}, 0, ""},
        // The document passes, the address does not: nothing stands after the Esc that follows.
        {"valid document, no number", 0, false, "52998224725", "", {paf}, 0, ""},
        {"document only, ten digits",
         1,
         true,
         "5299822472",
         "",
         {"Informe corretamente o CPF/CNPJ para prosseguir"},
         0,
         ""},
        {"document only", 1, true, "52998224725", "", {}, 1, "529.982.247-25"},
        {"address only", 2, false, "", "12", {}, 1, ""},
    };
    ParametrosHost::Definir(ParametroHost::UFFilialLogada, "PR");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        respondeCaixas(c.mensagens.size());
        complemento.ExigeDocumentoConsumidor = c.exige;
        complemento.ModoInfoConsumidor = c.modo;
        TReg_DesdobraAux e = registro(24);
        e.Campos[0] = "Consumidor";
        e.Campos[3] = " RUA DAS FLORES ";
        const bool endereco = c.modo != 1;
        const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->windowTitle(), c.modo == 2 ? "Informações Complementares" : "Consumidor");
            auto* doc = ctl<QLineEdit>(d, "ovtCPF_CNPJ_Consumidor");
            EXPECT_EQ(doc->isReadOnly(), c.modo == 2);
            EXPECT_EQ(ctl<QLineEdit>(d, "ovtLogradouro_Consumidor")->isReadOnly(), c.modo == 1);
            EXPECT_EQ(ctl(d, "lblEnderecoCupom")->isVisible(), endereco);
            if (c.modo != 2) {
                ASSERT_EQ(QApplication::focusWidget(), doc);
                doc->setCursorPosition(0);
                QTest::keyClicks(doc, c.documento);
                tecla(Qt::Key_Return);
            }
            if (endereco) {
                ASSERT_EQ(QApplication::focusWidget(), ctl(d, "ovtLogradouro_Consumidor"));
                tecla(Qt::Key_Return);
                QTest::keyClicks(QApplication::focusWidget(), c.numero);
                if (QString(c.nome) == "valid person") foto(d, "desdobra_aux_cpf_cnpj_endereco");
                tecla(Qt::Key_Return);
                tecla(Qt::Key_Return);  // on the complement: OK
            }
            QCoreApplication::processEvents();
            if (c.confirmado) return;
            EXPECT_TRUE(d->isVisible());
            (c.modo == 2 ? ctl(d, "ovtLogradouro_Consumidor") : static_cast<QWidget*>(doc))->setFocus();
            tecla(Qt::Key_Escape);
        });
        EXPECT_EQ(textos(), c.mensagens);
        EXPECT_EQ(s.Confirmado, c.confirmado);
        EXPECT_EQ(s.Campos[1], c.rDocumento);
        EXPECT_EQ(s.Campos[3], c.confirmado && endereco ? "RUA DAS FLORES" : "");
        EXPECT_EQ(s.Campos[4], c.confirmado && endereco ? "12" : "");
    }
}

TEST_F(PaginasTeste, ConsumerMayDeclineTheDocumentOnlyAsAPersonAndWhenAllowed) {
    const QString frete =
        "Para informar frete na venda se faz necessário informar o CPF ou CNPJ do cliente (rejeição 787).";
    const struct {
        const char* nome;
        const char* documento;  // given
        const char* aviso;      // Campos[6]
        QStringList mensagens;
        int confirmado;
    } casos[] = {
        {"person", "", "", {}, 1},
        {"company",
         "11.222.333/0001-81",
         "",
         {"A informação do CNPJ para cliente Pessoa Jurídica é obrigatória, sendo facultativo somente para "
          "cliente Pessoa Física"},
         0},
        {"freight",
         "",
         "Para informar frete na venda se faz necessário informar o CPF ou CNPJ do cliente (rejeição 787).",
         {frete},
         0},
    };
    complemento.ExigeDocumentoConsumidor = true;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        respondeCaixas(c.mensagens.size());
        TReg_DesdobraAux e = registro(24);
        e.Campos[1] = c.documento;
        e.Campos[3] = "RUA A";
        e.Campos[6] = c.aviso;
        const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(ctl<QCheckBox>(d, "chPessoaJuridica")->isChecked(), QString(c.documento).size() > 0);
            tecla(Qt::Key_F12);
            QCoreApplication::processEvents();
            if (c.confirmado) return;
            EXPECT_TRUE(d->isVisible());
            tecla(Qt::Key_Escape);
        });
        EXPECT_EQ(textos(), c.mensagens);
        EXPECT_EQ(s.Confirmado, c.confirmado);
        EXPECT_EQ(s.Campos[1], c.confirmado ? "NAO_INF" : "");
        EXPECT_EQ(s.Campos[3], "");
    }
}

// ---- option 14 -----------------------------------------------------------------------------

namespace {

class ChequeCPATeste : public PaginasTeste {
protected:
    void SetUp() override {
        PaginasTeste::SetUp();
        mrqtest::clearTables({"scbcad", "scbcta"});
        mrqtest::execSql(
            "insert into scbcad (cad_banco, cad_nome, cad_situacao) values (1, 'BANCO UM', 0), (9, 'BANCO "
            "VELHO', 1);"
            "insert into scbcta (cta_fg, cta_conta, cta_banco, cta_nome, cta_situacao) values "
            "(1, 'CC1', 1, 'CONTA MOVIMENTO', 0), (1, 'CC2', 1, 'CONTA ENCERRADA', 1), (1, 'CC9', 9, 'CONTA "
            "DO "
            "VELHO', 0)");
    }
    // Types the page's fields in tab order, Enter after each; the value's Enter confirms.
    static void preenche(TfDesdobraAux* d, const QStringList& campos) {
        static const char* const nomes[] = {"ovtCPA_Conta", "ovtCPA_Banco", "ovtCPA_Documento",
                                            "ovtCPA_BomPara", "ovtCPA_Valor"};
        for (int i = 0; i < campos.size(); ++i) {
            auto* e = ctl<QLineEdit>(d, nomes[i]);
            ASSERT_EQ(QApplication::focusWidget(), e) << nomes[i];
            e->selectAll();
            QTest::keyClicks(e, campos[i]);
            tecla(Qt::Key_Return);
        }
    }
};

}  // namespace

TEST_F(ChequeCPATeste, ChequeIsPostedToAnActiveAccountFromTheEarliestDateOn) {
    const struct {
        const char* nome;
        QStringList campos;  // account, bank, document, good-for date, value
        QString mensagem;
        bool confirma;
    } casos[] = {
        {"posted", {"cc1", "1", "123", "10052024", "150"}, "", true},
        {"letters ignored", {"CC1", "1x", "12a3", "", "150"}, "", true},
        {"unknown account", {"CC7", "1"}, "A Conta Corrente informada não foi localizada", false},
        {"inactive account", {"CC2", "1"}, "A conta-corrente informada está INATIVA", false},
        {"before the earliest date",
         {"CC1", "1", "123", "09052024", "150"},
         "A data de pagamento está inválida ou menor que a data de pagamento informada",
         false},
        {"no document", {"CC1", "1", "", "10052024", "150"}, "Informe o documento deste lançamento", false},
        {"no value", {"CC1", "1", "123", "10052024", "0"}, "O valor informado é inválido", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        if (!c.mensagem.isEmpty()) respondeCaixas(1);
        TReg_DesdobraAux e = registro(14);
        if (QString(c.nome) != "letters ignored") e.Campos[3] = "10/05/2024";
        e.Campos[4] = "350.00";
        e.Campos[5] = "150.00";
        const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(ctl<QLabel>(d, "lblCPA_VlrFalta")->text(), "150.00");
            preenche(d, c.campos);
            QCoreApplication::processEvents();
            if (QString(c.nome) == "posted") {
                EXPECT_EQ(ctl<QLineEdit>(d, "ovtCPA_DConta")->text(), "CONTA MOVIMENTO");
                EXPECT_EQ(ctl<QLineEdit>(d, "ovtCPA_DBanco")->text(), "BANCO UM");
            }
            if (c.confirma) return;
            if (c.campos.size() == 2) {
                EXPECT_EQ(QApplication::focusWidget(), ctl(d, "ovtCPA_Banco"));
            }
            if (QString(c.nome) == "before the earliest date") foto(d, "desdobra_aux_cheque_cpa");
            EXPECT_TRUE(d->isVisible());
            ctl(d, "ovtCPA_Conta")->setFocus();
            tecla(Qt::Key_Escape);
        });
        EXPECT_EQ(textos().value(0), c.mensagem);
        if (c.confirma) {
            EXPECT_EQ(s.Confirmado, 1);
            EXPECT_EQ(s.Campos[0], "CC1");
            EXPECT_EQ(s.Campos[1], "1");
            EXPECT_EQ(s.Campos[2], "123");
            EXPECT_EQ(s.Campos[3], QString(c.nome) == "posted" ? "10/05/2024" : "");
            EXPECT_EQ(s.Valor, Currency::fromInteger(150));
        } else {
            nadaRespondido(s);
        }
    }
}

TEST_F(ChequeCPATeste, UnknownBankOpensTheBankRegisterAsTheCallerWithTheAccessCheck) {
    const QString ini = mrqtest::lerPrograma("dk_cmyf.ini");
    const struct {
        const char* nome;
        const char* resposta;  // to "Deseja cadastrá-lo?"
        bool semAcesso;        // the user may not open the register
        const char* log;       // the register's launch log
    } casos[] = {
        {"declined", "N", false, ""},
        {"opened", "S", false, "kel410p roteirizado usuario=MARIA modo= argumento= filial=7 opcao=3"},
        {"no access", "S", true, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        instala("kel410p", "modo=roteirizado\n");
        Enfileirar(Resposta::Valor(c.resposta));
        if (c.semAcesso) {
            mrqtest::escreverPrograma("dk_cmyf.ini", ini + "[Programas]\r\nkel410=0\r\n");
            Host_Configurar(mrqtest::programFolder());
            ParametrosHost::Definir(ParametroHost::FilialLogada, "7");
            Enfileirar(Resposta::Valor(QString()));
        }
        const TReg_DesdobraAux s = abrir(registro(14), "", [&](TfDesdobraAux* d) {
            preenche(d, {"CC9", "9"});
            EXPECT_EQ(QApplication::focusWidget(), ctl(d, "ovtCPA_Banco"))
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                : "");
            ctl(d, "ovtCPA_Conta")->setFocus();
            tecla(Qt::Key_Escape);
        });
        EXPECT_EQ(s.Confirmado, 0);
        EXPECT_EQ(textos().value(0), "Banco não localizado ou inativo. Deseja cadastrá-lo? ");
        if (c.semAcesso) {
            EXPECT_TRUE(textos().value(1).contains("sem acesso a este Bloco de Programa"))
                << textos().join('|').toStdString();
        }
        const QString log = mrqtest::lerPrograma("modulos.log");
        EXPECT_EQ(log.left(QString(c.log).size()), c.log);
        if (!*c.log) {
            EXPECT_EQ(log, "");
        }
    }
    mrqtest::escreverPrograma("dk_cmyf.ini", ini);
    Host_Configurar(mrqtest::programFolder());
}

// ---- option 31 -----------------------------------------------------------------------------

namespace {

class DestinatarioTeste : public PaginasTeste {
protected:
    void SetUp() override {
        PaginasTeste::SetUp();
        mrqtest::clearTables({"carcid", "cadbai"});
        mrqtest::execSql(
            "insert into carcid (cid_cidade, cid_nome, cid_uf, cid_cod_ibge, cid_situacao) values "
            "(6902, 'CURITIBA', 'PR', 4106902, 0), (1000, 'VILA VELHA', 'PR', 4100000, 1);"
            "insert into cadbai (bai_codigo, bai_cidade, bai_nome) values (3, 6902, 'CENTRO'), (4, 1000, "
            "'PORTO')");
    }
    static TReg_DesdobraAux destinatario(const QString& mascara, const QString& documento) {
        TReg_DesdobraAux e = registro(31);
        e.Campos[0] = mascara;
        e.Campos[1] = documento;
        e.Campos[2] = " MARIA DA SILVA ";
        e.Campos[3] = "(41)3333-4444";
        e.Campos[4] = "RUA XV";
        e.Campos[5] = "100";
        e.Campos[6] = "6902";
        e.Campos[7] = "NOME ANTIGO";  // replaced from the city register
        e.Campos[8] = "SP";
        e.Campos[9] = "1";
        e.Campos[10] = "3";
        e.Campos[11] = "BAIRRO ANTIGO";
        return e;
    }
};

}  // namespace

TEST_F(DestinatarioTeste, MaskDecidesWhatMayChangeAndF4AnswersWhatIsShown) {
    const char* const campos[] = {
        "chDestinatarioPFisica", "chDestinatarioPJuridica",  "ovtDestinatarioCNPJCPF",
        "ovtDestinatarioNome",   "ovtDestinatarioTelefone",  "ovtDestinatarioEndereco",
        "ovtDestinatarioNumero", "ovtDestinatarioCodCidade", "ovtDestinatarioCodBairro"};
    const struct {
        const char* mascara;
        const char* documento;
        const char* livres;  // one mark per field above: 1 editable
        const char* primeiro;
        bool empresa;
    } casos[] = {
        {"63", "529.982.247-25", "111111111", "chDestinatarioPFisica", false},
        {"0", "11222333000181", "000000000", "", true},
        {"x", "", "000000000", "", false},
        {"32", "", "000000001", "ovtDestinatarioCodBairro", false},
        {"16", "", "000000011", "ovtDestinatarioCodCidade", false},
        {"12", "", "000011100", "ovtDestinatarioTelefone", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mascara);
        const TReg_DesdobraAux s = abrir(destinatario(c.mascara, c.documento), "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->windowTitle(), "Informações Sobre Tele-Entrega");
            for (int i = 0; i < 9; ++i) {
                QWidget* w = ctl(d, campos[i]);
                const bool livre =
                    qobject_cast<QCheckBox*>(w) ? w->isEnabled() : !static_cast<QLineEdit*>(w)->isReadOnly();
                EXPECT_EQ(livre, c.livres[i] == '1') << campos[i];
            }
            QWidget* foco = QApplication::focusWidget();
            if (*c.primeiro) {
                EXPECT_EQ(foco, ctl(d, c.primeiro));
            } else {
                EXPECT_FALSE(foco && d->isAncestorOf(foco) && foco->objectName().contains("Destinatario"));
            }
            EXPECT_EQ(ctl<QCheckBox>(d, "chDestinatarioPJuridica")->isChecked(), c.empresa);
            EXPECT_EQ(ctl<QLineEdit>(d, "ovtDestinatarioCidade")->text(), "CURITIBA");
            if (QString(c.mascara) == "63") foto(d, "desdobra_aux_destinatario");
            QTest::keyClick(foco && d->isAncestorOf(foco) ? foco : static_cast<QWidget*>(d), Qt::Key_F4);
            QCoreApplication::processEvents();
        });
        EXPECT_EQ(s.Confirmado, 1);
        EXPECT_EQ(s.Campos[0], "");
        EXPECT_EQ(s.Campos[1], QString(c.documento).remove('.').remove('-').remove('/'));
        EXPECT_EQ(s.Campos[2], "MARIA DA SILVA");
        EXPECT_EQ(s.Campos[7], "CURITIBA");
        EXPECT_EQ(s.Campos[8], "PR");
        EXPECT_EQ(s.Campos[9], "4106902");
        EXPECT_EQ(s.Campos[11], "CENTRO");
        EXPECT_EQ(s.AlterouEntrega, 0);
    }
    // Esc on the first field answers nothing.
    const TReg_DesdobraAux s =
        abrir(destinatario("32", ""), "", [&](TfDesdobraAux*) { tecla(Qt::Key_Escape); });
    nadaRespondido(s);
}

TEST_F(DestinatarioTeste, EnterChecksTheDocumentTheCityAndTheNeighbourhood) {
    const QString invalido = "O número do documento informado não corresponde a um CPF/CNPJ válido";
    const struct {
        const char* nome;
        const char* mascara;
        const char* campo;
        const char* texto;
        const char* resposta;  // to the question, "" when none is asked
        QString mensagem;
        bool avanca;
        const char* log;  // the registration launched
    } casos[] = {
        {"valid person", "1", "ovtDestinatarioCNPJCPF", "52998224725", "", "", true, ""},
        {"wrong check digit", "1", "ovtDestinatarioCNPJCPF", "52998224724", "", invalido, false, ""},
        {"active city", "16", "ovtDestinatarioCodCidade", "6902", "", "", true, ""},
        {"no city", "16", "ovtDestinatarioCodCidade", "", "", "", true, ""},
        {"inactive city", "16", "ovtDestinatarioCodCidade", "1000", "S",
         "Cidade não localizada ou inativa. Cadastrar Agora?", false,
         "kel410p roteirizado usuario=MARIA modo= argumento= filial=7 opcao=2"},
        {"neighbourhood found", "48", "ovtDestinatarioCodBairro", "3", "", "", true, ""},
        {"neighbourhood missing", "48", "ovtDestinatarioCodBairro", "8", "N",
         "Bairro não localizado para a cidade informada. Deseja cadastrar agora?", false, ""},
        {"neighbourhood empty", "48", "ovtDestinatarioCodBairro", "", "", "", false, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        instala("kel410p", "modo=roteirizado\n");
        if (*c.resposta)
            Enfileirar(Resposta::Valor(c.resposta));
        else if (!c.mensagem.isEmpty())
            respondeCaixas(1);
        const TReg_DesdobraAux s = abrir(destinatario(c.mascara, ""), "", [&](TfDesdobraAux* d) {
            auto* e = ctl<QLineEdit>(d, c.campo);
            e->setFocus();
            if (QString(c.campo) == "ovtDestinatarioCNPJCPF")
                e->setCursorPosition(0);
            else
                e->selectAll();
            QTest::keyClicks(e, c.texto);
            if (!*c.texto && QString(c.campo) != "ovtDestinatarioCNPJCPF") e->clear();
            tecla(Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget() == e, !c.avanca);
            if (QString(c.nome) == "active city") {
                EXPECT_EQ(ctl<QLineEdit>(d, "ovtDestinatarioCidade")->text(), "CURITIBA");
            }
            tecla(Qt::Key_F4);
        });
        EXPECT_EQ(textos().value(0), c.mensagem);
        EXPECT_EQ(s.Confirmado, 1);
        const QString log = mrqtest::lerPrograma("modulos.log");
        EXPECT_EQ(log.left(QString(c.log).size()), c.log);
        if (!*c.log) {
            EXPECT_EQ(log, "");
        }
    }
}

// ---- option 30 -----------------------------------------------------------------------------

TEST_F(PaginasTeste, PaymentLinkEmailIsCheckedAndCancelAnswersNothing) {
    const QString invalido = "O e-mail informado está inválido.";
    const struct {
        const char* nome;
        const char* proposto;
        const char* digitado;  // typed over the proposal
        bool marca;            // update the customer's record
        int acao;              // Enter, Alt+O or Esc
        QStringList mensagens;
        const char* resposta;
    } casos[] = {
        {"proposed kept", "ana@loja.com", nullptr, false, Qt::Key_Return, {}, "ana@loja.com"},
        {"typed in lower case", "", "  Ana@Loja.COM ", true, Qt::Key_O, {}, "ana@loja.com"},
        {"ten characters", "", "a@bcd.efgh", false, Qt::Key_Return, {}, "a@bcd.efgh"},
        {"nine characters", "", "a@bcd.efg", false, Qt::Key_Return, {invalido}, ""},
        {"dot last", "", "abcd@efghi.", false, Qt::Key_Return, {invalido}, ""},
        {"no at", "", "abcdefgh.ij", false, Qt::Key_O, {invalido}, ""},
        {"empty on OK", "", "", false, Qt::Key_O, {"Falta informar e-mail."}, ""},
        {"empty on Enter", "", "", false, Qt::Key_Return, {invalido}, ""},
        {"cancelled", "ana@loja.com", nullptr, true, Qt::Key_Escape, {}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        respondeCaixas(c.mensagens.size());
        TReg_DesdobraAux e = registro(30);
        e.Texto = c.proposto;
        const bool confirma = *c.resposta != '\0';
        const TReg_DesdobraAux s = abrir(e, "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->windowTitle(), "Email para envio Link Pagamento");
            auto* email = ctl<QLineEdit>(d, "ovtEmailLP");
            ASSERT_EQ(QApplication::focusWidget(), email);
            EXPECT_EQ(email->text(), c.proposto);
            if (c.digitado) digitar(email, c.digitado);
            ctl<QCheckBox>(d, "chkAtualizarEmailCliente")->setChecked(c.marca);
            if (QString(c.nome) == "typed in lower case") {
                EXPECT_EQ(email->text(), "  ana@loja.com ");
                foto(d, "desdobra_aux_email_link_pagamento");
            }
            if (c.acao == Qt::Key_O)
                QTest::keyClick(email, Qt::Key_O, Qt::AltModifier);
            else
                tecla(c.acao);
            QCoreApplication::processEvents();
            if (confirma || c.acao == Qt::Key_Escape) return;
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), email);
            QTest::keyClick(email, Qt::Key_C, Qt::AltModifier);
        });
        EXPECT_EQ(textos(), c.mensagens);
        EXPECT_EQ(s.Confirmado, confirma ? 1 : 0);
        EXPECT_EQ(s.Texto, c.resposta);
        EXPECT_EQ(s.Campos[0], confirma && c.marca ? "1" : "0");
    }
}

// ---- option 7 ------------------------------------------------------------------------------

namespace {

// A down payment on a total of 100.00: cash, cheque and card offered, by default without the
// operation value and the change-for amount.
TReg_DesdobraAux entrada(const QString& etiqueta, int modoTroco = 3, int tipo = 0) {
    TReg_DesdobraAux e;
    Init_Reg_DesdobraAux(e);
    e.Opcao = 7;
    e.Width = 600;
    e.Height = 430;
    e.Valor = Currency::fromInteger(100);
    e.Texto = "0";
    e.Campos[0] = "0";
    e.Campos[1] = "0";
    e.Campos[2] = etiqueta;
    e.Campos[3] = "0";
    e.Campos[4] = "-1";
    e.ModoTroco = static_cast<std::uint8_t>(modoTroco);
    e.TipoValorOperacao = tipo;
    return e;
}

}  // namespace

TEST_F(PaginasTeste, DownPaymentStaysBelowTheTotalUnlessTheCallerSettlesReceivables) {
    const QString maiorIgual = "Valor da entrada não pode ser maior/igual que valor da venda";
    const struct {
        const char* nome;
        const char* etiqueta;
        QStringList valores;  // cheque, card, cash, each followed by Enter
        QString mensagem;
        bool confirma;
        const char *dinheiro, *cheque, *cartao;
    } casos[] = {
        {"ordinary sale", "", {"30", "20.5", "10"}, "", true, "10", "30", "20.5"},
        {"ordinary sale of the whole total", "", {"0", "0", "100"}, maiorIgual, false, "", "", ""},
        {"receivable of the whole total", "-mrq405", {"0", "0", "100"}, "", true, "100", "0", "0"},
        {"receivable beyond the total",
         "-mrq405",
         {"0", "0", "100.01"},
         "Valor da entrada não pode ser maior que valor da venda",
         false,
         "",
         "",
         ""},
        {"settlement beyond the total", "-bej420", {"0", "0", "150"}, "", true, "150", "0", "0"},
        {"operation not matched",
         "-nix421",
         {"0", "0", "90"},
         "O valor informado não pode ser diferente que valor da operação",
         false,
         "",
         "",
         ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        if (!c.mensagem.isEmpty()) respondeCaixas(1);
        const TReg_DesdobraAux s = abrir(entrada(c.etiqueta), "", [&](TfDesdobraAux* d) {
            EXPECT_EQ(d->windowTitle(), QString(c.etiqueta) == "-bej420" ? "Desdobramento do recebimento"
                                                                         : "Desdobramento com entrada");
            EXPECT_FALSE(ctl(d, "ovtValorChequeOperacao")->isVisible());
            EXPECT_FALSE(ctl(d, "ovtValorEntradaTrocoPara")->isVisible());
            ASSERT_EQ(QApplication::focusWidget(), ctl(d, "ovtValorEntradaChe"));
            for (const QString& v : c.valores) {
                digitar(static_cast<QLineEdit*>(QApplication::focusWidget()), v);
                tecla(Qt::Key_Return);
            }
            if (c.confirma) {
                // The first Enter on the last field only works the amounts out.
                EXPECT_TRUE(d->isVisible());
                if (QString(c.nome) == "ordinary sale") foto(d, "desdobra_aux_entrada_venda");
                tecla(Qt::Key_Return);
                return;
            }
            EXPECT_EQ(QApplication::focusWidget(), ctl(d, "ovtValorEntradaDin"));
            EXPECT_EQ(ctl<QLineEdit>(d, "ovtValorEntradaDin")->text(), "0.00");
            tecla(Qt::Key_Escape);  // cash is the first field without an operation value
        });
        EXPECT_EQ(textos().value(0), c.mensagem);
        EXPECT_EQ(s.Confirmado, c.confirma ? 1 : 0);
        EXPECT_EQ(s.Texto, c.dinheiro);
        EXPECT_EQ(s.Campos[0], c.cheque);
        EXPECT_EQ(s.Campos[1], c.cartao);
    }
}

TEST_F(PaginasTeste, DownPaymentWorksOutTheChangeAndTheOperationValue) {
    // The change from the cash handed over: 50.00 for 30.00 in cash.
    TReg_DesdobraAux s = abrir(entrada("", 0), "", [&](TfDesdobraAux* d) {
        EXPECT_FALSE(ctl(d, "ovtValorChequeOperacao")->isVisible());
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        digitar(static_cast<QLineEdit*>(QApplication::focusWidget()), "30");
        tecla(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), ctl(d, "ovtValorEntradaTrocoPara"));
        digitar(static_cast<QLineEdit*>(QApplication::focusWidget()), "50");
        tecla(Qt::Key_Return);
        EXPECT_EQ(ctl<QLabel>(d, "lblTroco")->text(), "20.00");
        EXPECT_TRUE(ctl(d, "lblTroco")->isVisible());
        foto(d, "desdobra_aux_entrada_troco");
        tecla(Qt::Key_Return);
    });
    EXPECT_EQ(s.Confirmado, 1);
    EXPECT_EQ(s.Texto, "30");
    EXPECT_EQ(s.Campos[3], "50");
    EXPECT_EQ(s.Campos[4], "20");

    // Change asked although no cash moves: refused, and the cancel that follows answers nothing.
    LimparTranscricao();
    respondeCaixas(1);
    s = abrir(entrada("", 0), "", [&](TfDesdobraAux* d) {
        digitar(static_cast<QLineEdit*>(QApplication::focusWidget()), "10");
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        digitar(static_cast<QLineEdit*>(QApplication::focusWidget()), "50");
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), ctl(d, "ovtValorEntradaDin"));
        tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(textos(),
              QStringList{"Esta venda não movimentou dinheiro portanto não pode haver valor de troco."});
    nadaRespondido(s);

    // The rest on credit: 500.00 less 100.00 by cheque and 50.00 by card.
    TReg_DesdobraAux e = entrada("", 0, 1);
    e.Valor = Currency::fromInteger(500);
    abrir(e, "", [&](TfDesdobraAux* d) {
        EXPECT_EQ(ctl<QLabel>(d, "lblValorChequeOperacao")->text(), "Valor a prazo");
        EXPECT_TRUE(ctl<QLineEdit>(d, "ovtValorChequeOperacao")->isReadOnly());
        digitar(static_cast<QLineEdit*>(QApplication::focusWidget()), "100");
        tecla(Qt::Key_Return);
        digitar(static_cast<QLineEdit*>(QApplication::focusWidget()), "50");
        tecla(Qt::Key_Return);
        EXPECT_EQ(ctl<QLineEdit>(d, "ovtValorChequeOperacao")->text(), "350.00");
        ctl(d, "ovtValorEntradaDin")->setFocus();
        tecla(Qt::Key_Escape);
    });

    // A cheque covering the sale: below the total it is refused, above it the rest is change.
    LimparTranscricao();
    respondeCaixas(1);
    s = abrir(entrada("", 0, 2), "", [&](TfDesdobraAux* d) {
        auto* cheque = ctl<QLineEdit>(d, "ovtValorChequeOperacao");
        ASSERT_EQ(QApplication::focusWidget(), cheque);
        digitar(cheque, "80");
        tecla(Qt::Key_Return);
        EXPECT_EQ(cheque->text(), "0.00");
        digitar(cheque, "120");
        tecla(Qt::Key_Return);
        EXPECT_EQ(ctl<QLineEdit>(d, "ovtValorEntradaTrocoPara")->text(), "120.00");
        EXPECT_TRUE(ctl<QLineEdit>(d, "ovtValorEntradaDin")->isReadOnly());
        EXPECT_EQ(ctl<QLabel>(d, "lblTroco")->text(), "20.00");
        cheque->setFocus();
        tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(textos(), QStringList{"Valor do cheque deve ser igual ou maior que a soma total da venda."});
    nadaRespondido(s);

    // No cash offered with the rest on credit: the change-for goes and cash moves under the card.
    e = entrada("", 0, 1);
    e.Texto = "-1";
    abrir(e, "", [&](TfDesdobraAux* d) {
        EXPECT_FALSE(ctl(d, "ovtValorEntradaTrocoPara")->isVisible());
        EXPECT_EQ(ctl(d, "ovtValorEntradaDin")->y(), ctl(d, "ovtValorEntradaCart")->y() + 32);
        ctl(d, "ovtValorEntradaDin")->setFocus();
        tecla(Qt::Key_Escape);
    });
}
