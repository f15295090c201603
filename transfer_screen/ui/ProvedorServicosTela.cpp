/*
 * Fills the launch services with working parts: a customer register, a factory for the form's
 * long-lived objects, and two functions that forward to the complementary-information dialogs. The
 * factory wraps each object it builds in a TPosseTela, so the form holds it only as a
 * TObjetoParceiro, and destroying that holder destroys the object.
 */
#include "transfer_screen/ui/ProvedorServicosTela.h"

#include "consumer_fiscal/uClass_NFCeConfig.h"
#include "consumer_fiscal/uClass_SATConfig.h"
#include "customers/ClienteCTRL.h"
#include "customers/uClass_Convenio.h"
#include "customers/uClass_View_Clientes.h"
#include "fiscal/uClass_NFeConfig.h"
#include "payments/uClass_ContasReceber.h"
#include "payments/uClass_Diario.h"
#include "payments/ui/uDesdobraAux.h"
#include "transfer_screen/ServicosLancamento.h"

namespace {

// Owns one object of a folder below for the form.
template <class T>
class TPosseTela : public TObjetoParceiro {
public:
    explicit TPosseTela(std::unique_ptr<T> objeto) : objeto_(std::move(objeto)) {}

private:
    std::unique_ptr<T> objeto_;
};

// Builds T from the forwarded arguments and hands it to a holder. The holder owns it alone.
template <class T, class... A>
std::unique_ptr<TObjetoParceiro> possuir(A&&... argumentos) {
    return std::make_unique<TPosseTela<T>>(std::make_unique<T>(std::forward<A>(argumentos)...));
}

// Channels and arguments as the form's creation table gives them.
std::unique_ptr<TObjetoParceiro> criarObjeto(TObjetoSuperior objeto,
                                             const TReg_ParametrosModulo& parametros) {
    // The numbers passed are the channels and flags the constructors take, as the form's creation
    // table gives them.
    switch (objeto) {
        case TObjetoSuperior::NFeConfig:
            return possuir<TClass_NFeConfig>(3);
        case TObjetoSuperior::NFCeConfig:
            return possuir<TClass_NFCeConfig>(3);
        case TObjetoSuperior::ClienteCTRL:
            return possuir<TClienteCTRL>(2, true);
        case TObjetoSuperior::ContasReceber:
            return possuir<TClass_ContasReceber>(4, std::uint8_t{0});
        case TObjetoSuperior::View_Clientes:
            return possuir<TClass_View_Clientes>(parametros);
        case TObjetoSuperior::Convenio:
            return possuir<TClass_Convenio>(3);
        case TObjetoSuperior::Diario:
            return possuir<TClass_Diario>(4);
        case TObjetoSuperior::SATConfig:
            return possuir<TClass_SATConfig>(3);
    }
    // An enumerator with no case answers null, and Criar_ObjetosLongos then adds nothing for it.
    return nullptr;
}

}  // namespace

void Preencher_ServicosLancamento(TServicosLancamento& servicos) {
    servicos.Clientes = std::make_shared<TCadastroClientes>();
    servicos.CriarObjeto = criarObjeto;
    // The dialog fills an out-parameter; the lambda returns it by value.
    servicos.DesdobraAux = [](const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros) {
        TReg_DesdobraAux saida;
        Criar_DesdobraAux(entrada, parametros, saida);
        return saida;
    };
    servicos.DesdobraTeleEntrega = [](TReg_DadosTeleEntrega& dados, const TReg_ParametrosModulo& parametros) {
        return Criar_DesdobraAux_TeleEntrega_NEW(dados, parametros, false);
    };
}
