// The customer objects: defaults, deep and independent clones, replacing a membership, and the
// address text of street and number.

#include <gtest/gtest.h>

#include "customers/Cliente.h"
#include "customers/ClienteUtil.h"

namespace {

// Builds a membership that carries only its agreement and registration, which is enough for the
// tests that find a membership by its agreement.
std::unique_ptr<TClienteConvenio> membro(std::int32_t convenio, const QString& matricula) {
    auto m = std::make_unique<TClienteConvenio>();
    m->GetKey().SetConvenio(convenio);
    m->SetMatricula(matricula);
    return m;
}

// Fills every owned level a clone must copy: the customer's key, name and CidadeUF, one membership
// with company data, a credit limit, a dependent card, CliCnvBig and ZarivovLGPD, and one customer
// dependent. The company name and CNPJ are set so the clone test can show that they stay behind.
std::unique_ptr<TCliente> clienteCompleto() {
    auto c = std::make_unique<TCliente>();
    c->GetKey().SetCodigo(77);
    c->SetNome("ANA");
    c->CidadeUF = "MG";
    auto m = membro(10, "M1");
    m->SetNomeConvenio("EMPRESA");
    m->SetCNPJ("11222333000181");
    m->SetLimiteCredito(Currency::fromInteger(300));
    auto card = std::make_unique<TDependenteConvenio>();
    card->SetCartao("D1");
    m->GetDependentes().push_back(std::move(card));
    m->CliCnvBig = std::make_unique<TCliCnvBig>();
    m->CliCnvBig->Cartao = "BIG";
    m->ZarivovLGPD = std::make_unique<TZarivovLGPD_CliCnv>();
    m->ZarivovLGPD->Status = 3;
    // After this move m is null, and the customer owns the membership.
    c->GetConvenios().push_back(std::move(m));
    auto d = std::make_unique<TDependente>();
    d->SetNome("FILHO");
    c->GetDependentes().push_back(std::move(d));
    return c;
}

}  // namespace

TEST(Cliente, Defaults) {
    TCliente c;
    EXPECT_EQ(c.GetTipoDocumento(), 1);
    EXPECT_EQ(c.GetTipoContribuinte(), 1);
    EXPECT_EQ(c.GetKey().GetCodigo(), 0);
    EXPECT_EQ(c.GetNome(), "");
    EXPECT_TRUE(c.GetConvenios().empty());
    EXPECT_TRUE(c.GetDependentes().empty());
    TClienteConvenio m;
    EXPECT_EQ(m.GetPraticarMenorPreco(), 2);
    EXPECT_TRUE(m.GetExigirVinculoCPFCNPJConvenio());
    EXPECT_FALSE(m.CliCnvBig);
    EXPECT_FALSE(m.ZarivovLGPD);
    EXPECT_EQ(m.GetKey().GetCliente().GetCodigo(), 0);
    TLGPDLog log;
    EXPECT_EQ(log.Situacao, 1);
    TParametrosInsertUpdate p;
    EXPECT_TRUE(p.GetExigirEndereco());
    EXPECT_TRUE(p.GetExigirDadosDocumento());
    EXPECT_FALSE(p.IgnorarValidacao);
}

TEST(Cliente, CloneIsDeepAndIndependent) {
    auto original = clienteCompleto();
    // Clone returns a new tree, and the checks below read each level from the copy, not from the
    // original.
    auto copia = original->Clone();
    EXPECT_EQ(copia->GetKey().GetCodigo(), 77);
    EXPECT_EQ(copia->CidadeUF, "MG");
    ASSERT_EQ(copia->GetConvenios().size(), 1u);
    const TClienteConvenio& m = *copia->GetConvenios()[0];
    EXPECT_EQ(m.GetMatricula(), "M1");
    EXPECT_EQ(m.GetLimiteCredito(), Currency::fromInteger(300));
    EXPECT_EQ(m.NomeConvenio(), "");  // company data is not copied
    EXPECT_EQ(m.CNPJ(), "");
    ASSERT_TRUE(m.CliCnvBig);
    EXPECT_EQ(m.CliCnvBig->Cartao, "BIG");
    ASSERT_TRUE(m.ZarivovLGPD);
    EXPECT_EQ(m.ZarivovLGPD->Status, 3);
    EXPECT_EQ(m.GetDependentes()[0]->GetCartao(), "D1");

    // Changing the copy leaves the original untouched, and the copy survives the original.
    copia->GetKey().SetCodigo(1);
    copia->GetConvenios()[0]->SetMatricula("OUTRA");
    copia->GetConvenios()[0]->CliCnvBig->Cartao = "X";
    copia->GetConvenios()[0]->GetDependentes()[0]->SetCartao("X");
    copia->GetDependentes()[0]->SetNome("X");
    EXPECT_EQ(original->GetKey().GetCodigo(), 77);
    EXPECT_EQ(original->GetConvenios()[0]->GetMatricula(), "M1");
    EXPECT_EQ(original->GetConvenios()[0]->CliCnvBig->Cartao, "BIG");
    EXPECT_EQ(original->GetConvenios()[0]->GetDependentes()[0]->GetCartao(), "D1");
    EXPECT_EQ(original->GetDependentes()[0]->GetNome(), "FILHO");
    EXPECT_EQ(original->GetConvenios()[0]->NomeConvenio(), "EMPRESA");
    // Destroying the original must leave the copy readable with its own changed Cartao, which only
    // holds if the copy owns its nested objects.
    original.reset();
    EXPECT_EQ(copia->GetConvenios()[0]->CliCnvBig->Cartao, "X");
}

// Three memberships are built, two of them on agreement 10, so the test can show that a
// replacement lands on the first match only, at index 0, and that nullptr means it was taken.
TEST(Cliente, AtualizarConvenioReplacesOnlyTheFirstOfTheAgreement) {
    TCliente c;
    c.GetConvenios().push_back(membro(10, "A"));
    c.GetConvenios().push_back(membro(20, "B"));
    c.GetConvenios().push_back(membro(10, "C"));
    EXPECT_EQ(c.AtualizarConvenio(membro(10, "NOVA")), nullptr);
    EXPECT_EQ(c.GetConvenios()[0]->GetMatricula(), "NOVA");
    EXPECT_EQ(c.GetConvenios()[2]->GetMatricula(), "C");
    // Agreement 99 matches no membership, so the new one is handed back to the caller rather than
    // appended, and the list stays at three.
    auto devolvido = c.AtualizarConvenio(membro(99, "X"));
    ASSERT_TRUE(devolvido);
    EXPECT_EQ(devolvido->GetMatricula(), "X");
    EXPECT_EQ(c.GetConvenios().size(), 3u);
}

TEST(Cliente, ChangeLogEntry) {
    const QDateTime quando(QDate(2024, 5, 6), QTime(7, 8, 9));
    // The arguments land in name, CPF/CNPJ, user, code, change time, field and description, in
    // that order, while Id and Situacao keep their defaults 0 and 1.
    auto log = Criar_LGPDLog("ANA", "529", "OPER", 12, quando, "Nome", "De: A Para: B");
    EXPECT_EQ(log->Nome, "ANA");
    EXPECT_EQ(log->CPFCNPJ, "529");
    EXPECT_EQ(log->Usuario, "OPER");
    EXPECT_EQ(log->Codigo, 12);
    EXPECT_EQ(log->DataAlteracao, quando);
    EXPECT_EQ(log->Alteracao, "Nome");
    EXPECT_EQ(log->Descricao, "De: A Para: B");
    EXPECT_EQ(log->Id, 0);
    EXPECT_EQ(log->Situacao, 1);
}

TEST(ClienteUtil, FilterDefaultsAndAddressText) {
    // By default the filter ignores inactive and removed customers and searches the name by
    // containment. It leaves the message and credit-protection criteria at 2, which means any.
    TFilterCliente f;
    EXPECT_TRUE(f.GetIgnoreInativos());
    EXPECT_TRUE(f.IgnoreExcluidos);
    EXPECT_TRUE(f.NomeContendo);
    EXPECT_TRUE(f.IgnoreMascaraCPFCNPJ);
    EXPECT_EQ(f.GetContendoMensagem(), 2);
    EXPECT_EQ(f.GetClienteSPC(), 2);
    EXPECT_FALSE(f.CliCnvBig->Ativo);

    struct Caso {
        const char* numero;
        const char* esperado;
    };
    // Only an empty number is left off: a single blank still counts, giving "Rua A" + "," + " " +
    // " ".
    for (const Caso& c : {Caso{"", "Rua A"}, Caso{"10", "Rua A, 10"}, Caso{" ", "Rua A,  "}})
        EXPECT_EQ(Concat_EnderecoNumero("Rua A", c.numero, ","), c.esperado) << c.numero;
    // 254 characters plus ", 12" would make 258, so the result is cut at 255 and most of the
    // number is lost.
    EXPECT_EQ(Concat_EnderecoNumero(QString(254, 'x'), "12", ",").size(), 255);
}
