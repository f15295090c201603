// The recipient's name of a stored NF-e record comes from the register of its side: a customer of an
// agreement, the agreement itself for customer number 0, a supplier for the purchase side; a
// recipient not found or of another side leaves it empty.

#include <gtest/gtest.h>

#include <QFile>

#include "fiscal/NomeClienteNFe.h"
#include "fiscal/uClass_NFe.h"
#include "testing/TestEnvironment.h"

TEST(NomeClienteNFe, DestinatarioDoRegistroNFe) {
    mrqtest::useDatabase();
    for (const char* arquivo : {"/db/demo/03_masterdata.sql", "/db/demo/03_masterdata_cadastros.sql",
                                "/db/demo/10_customers.sql"}) {
        QFile demo(mrqtest::sourceDir() + arquivo);
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly)) << arquivo;
        mrqtest::execSql(QString::fromUtf8(demo.readAll()));
    }
    Registrar_NomeClienteNFe();
    const struct {
        int nota, base;
        const char* destinatario;
        QString nome;
    } casos[] = {
        {1, 0, "10010010", "MARIA DA SILVA"},
        {2, 2, "0010", mrqtest::queryValue("select emp_razao from caremp where emp_empresa = 10")},
        {3, 1, "100", "DISTRIBUIDORA DE MEDICAMENTOS EXEMPLO LTDA"},
        {4, 0, "99990010", ""},
        {5, 6, "100", ""},
    };
    TClass_NFe driver(1, "1", false, false, false, QString(), false, nullptr);
    for (const auto& c : casos) {
        mrqtest::execSql(
            QStringLiteral("insert into nfelct (lct_fg, lct_nota, lct_tipo, lct_serie, lct_base_oper, "
                           "lct_cod_destinatario) values (1, %1, 4, '1', %2, '%3')")
                .arg(c.nota)
                .arg(c.base)
                .arg(c.destinatario));
        TReg_NFELCT chave;
        Limpa_Registro_NFELCT(chave);
        chave.lct_fg = 1;
        chave.lct_nota = c.nota;
        chave.lct_tipo = 4;
        chave.lct_serie = "1";
        chave.lct_base_oper = static_cast<std::uint8_t>(c.base);
        QString status;
        driver.InfoNFe_Consultar(chave, status);
        ASSERT_EQ(status, "") << c.nota;
        TReg_NFELCT lido;
        driver.Get_RegNFELCT(lido);
        EXPECT_EQ(lido.NomeDestinatario, c.nome) << c.nota;
        EXPECT_EQ(lido.lct_cod_destinatario, c.destinatario) << "the code is kept as stored";
    }
    EXPECT_FALSE(casos[1].nome.isEmpty());
}
