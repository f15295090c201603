/*
 * Builds the document silo's login for the logged branch from its SILODIGITAL key rows and, when a
 * login is found, loads the silo library and hands the login record to its Create entry. The
 * constructor makes the data access first, because GetSiloLogin reads its query channel. The
 * setters copy each text into the record layout the library reads. Pendencia_NFe is a pure rule
 * that callers apply with the controller's Ativo state.
 */
#include "payments/SiloDigitalCTRL.h"

#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_SessionKey.h"
#include "payments/uClass_Fide_Marka.h"

namespace {

const QString kClasseLogin = QStringLiteral("TSiloLogin");
const QString kClasseCTRL = QStringLiteral("TSiloDigitalCTRL");
const QString kBiblioteca = QStringLiteral("QuorSiloDigitalp.dll");

}  // namespace

// Each setter runs under Protege_Generico, so a failure while writing into the record is raised
// under this class's name and the method's.
void TSiloLogin::SetCNPJ(const QString& cnpj) {
    Protege_Generico(kClasseLogin, "SetCNPJ", [&] { Set_TextoParceiro(registro_.CNPJ, cnpj); });
}

void TSiloLogin::SetLogin(const QString& login) {
    Protege_Generico(kClasseLogin, "SetLogin", [&] { Set_TextoParceiro(registro_.Login, login); });
}

void TSiloLogin::SetSenha(const QString& senha) {
    Protege_Generico(kClasseLogin, "SetSenha", [&] { Set_TextoParceiro(registro_.Senha, senha); });
}

void TSiloLogin::SetWebservice(const QString& webservice) {
    Protege_Generico(kClasseLogin, "SetWebservice",
                     [&] { Set_TextoParceiro(registro_.Webservice, webservice); });
}

TSiloDigitalCTRL::TSiloDigitalCTRL(int canal) {
    Protege_Generico(kClasseCTRL, "Create", [&] {
        dao_ = std::make_unique<TSiloDigitalDAO>(canal);
        login_ = GetSiloLogin(ParametrosHost::FilialLogada());
        // Without a login the controller stays inactive, the library is never loaded, and Login()
        // returns null.
        if (!login_) return;
        ativo_ = true;
        if (!biblioteca_.Carregar(kBiblioteca))
            throw Exception(QStringLiteral("Não foi possível carregar a biblioteca %1.").arg(kBiblioteca));
        const auto criar = biblioteca_.Entrada<TSiloDigitalCreate>("Create");
        if (!criar) throw Exception(QStringLiteral("Função Create não localizada em %1.").arg(kBiblioteca));
        // The record handed over belongs to login_, a member, so it lives as long as the
        // controller.
        criar(&login_->Registro());
    });
}

TSiloDigitalCTRL::~TSiloDigitalCTRL() = default;

std::uint8_t TSiloDigitalCTRL::Pendencia_NFe(bool ativo, int operacao, bool nfe, int situacao) {
    constexpr int kTransferencia = 0;
    constexpr int kTransferenciaImobilizado = 4;
    constexpr std::uint8_t kPendenciaNFe = 3;
    const bool operacaoDoSilo = operacao == kTransferencia || operacao == kTransferenciaImobilizado;
    // For example, operation 4 with an NF-e in situation 1 and the silo on gives 3. The same note
    // in situation 2, or under operation 1, gives 0.
    return ativo && nfe && operacaoDoSilo && situacao == 1 ? kPendenciaNFe : 0;
}

std::unique_ptr<TSiloLogin> TSiloDigitalCTRL::GetSiloLogin(std::int32_t filial) {
    return Protege_Generico(kClasseCTRL, "GetSiloLogin", [&]() -> std::unique_ptr<TSiloLogin> {
        TClass_SessionKey chaves(dao_->Canal());
        QString status;
        chaves.Carrega_Lista_All(GetIntegracaoType(QStringLiteral("SILODIGITAL")), QString::number(filial),
                                 status);
        // A lookup status that is not empty, or no rows at all, means the branch has no silo.
        if (!status.isEmpty() || chaves.Get_QtdeLista() == 0) return nullptr;
        const TKeySession usuario = GetKeyType(QStringLiteral("USUARIO"));
        const TKeySession senha = GetKeyType(QStringLiteral("SENHA"));
        const TKeySession webservice = GetKeyType(QStringLiteral("WSDL_PROD"));
        auto login = std::make_unique<TSiloLogin>();
        TClass_Filial filiais(2);
        // Rows are matched by their key kind, and rows of any other kind set no field. The
        // branch's CNPJ, cut to its digits, is written on each row's pass.
        for (int i = 0; i < chaves.Get_QtdeLista(); ++i) {
            TReg_PARKEY linha;
            chaves.Get_Lista(i, linha, status);
            if (linha.Key == usuario) {
                login->SetLogin(linha.Valor);
            } else if (linha.Key == senha) {
                // A value that is no cipher text leaves the silo off; one of another seed gives the
                // cipher's message and an empty password.
                try {
                    login->SetSenha(Criptografa_String(false, linha.Valor, kSementeSenhaSilo, false));
                } catch (const std::exception&) {
                    return nullptr;
                }
            } else if (linha.Key == webservice) {
                login->SetWebservice(linha.Valor);
            }
            QString cnpj;
            filiais.Get_CNPJ_Filial_By_Cod(filial, cnpj);
            login->SetCNPJ(Apenas_Numeros(cnpj));
        }
        return login;
    });
}
