// The first line of a transfer asks for the cash account of the note: when the account of cash
// operation 5 posts to the cash diary, the terminal needs an open box.
#include "transfer_screen/tests/TelaCentralTeste.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

class TelaContaCaixa : public TelaDemo {
protected:
    static void SetUpTestSuite() {
        // The demo cash: the accounts, the open box of branch 1's terminal; and the transfers' link.
        PrepararDemo({"11_payments.sql"});
        execSql("insert into scclig (lig_fg, lig_operacao, lig_grupo, lig_conta) values (1, 5, 1, 2)");
    }
    void TearDown() override {
        execSql(
            "insert ignore into sccusr (usr_terminal, usr_caixa, usr_data, usr_situacao) values "
            "('GERAL0001', 1, current_date, '0')");
        execSql("update scccad set cad_lanc_cx_diario='1' where cad_grupo=1 and cad_conta=2");
        execSql("insert ignore into scclig (lig_fg, lig_operacao, lig_grupo, lig_conta) values (1, 5, 1, 2)");
    }
};

TEST_F(TelaContaCaixa, PrimeiraLinhaDaTransferenciaPedeOCaixaAberto) {
    const struct {
        const char* nome;
        const char* preparo;
        QString recusa;
    } casos[] = {
        {"the day's box is open", "", ""},
        {"no box opened on the terminal", "delete from sccusr where usr_terminal='GERAL0001'",
         "Caixa não aberto ao usuário/terminal GERAL0001"},
        {"an account outside the cash diary needs no box",
         "delete from sccusr where usr_terminal='GERAL0001';"
         "update scccad set cad_lanc_cx_diario='0' where cad_grupo=1 and cad_conta=2",
         ""},
        {"no account for transfers", "delete from scclig where lig_fg=1 and lig_operacao=5",
         "Registro referente a ligação de operação e plano de contas não localizado para \"Transferencia\", "
         "na "
         "filial 1."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.preparo[0]) execSql(QString::fromUtf8(c.preparo));
        auto f = abrir();
        somar(*f);
        if (!c.recusa.isEmpty()) mensagens(1);
        bipar(*f, kProtetor);
        // The refusal, shown once (its start: the rest names where to configure it).
        ASSERT_EQ(textos().size(), c.recusa.isEmpty() ? 0 : 1);
        if (!c.recusa.isEmpty()) {
            EXPECT_TRUE(textos().at(0).startsWith(c.recusa)) << textos().at(0).toStdString();
        }
        EXPECT_EQ(f->Estado().QtdeItens(), c.recusa.isEmpty() ? 1 : 0);
        TearDown();
    }
}

}  // namespace
