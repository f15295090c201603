/*
 * Validates a customer against the register's rules and passes reads, searches and saves to a
 * TClienteDAO on the same channel. InsertUpdate runs Validate first. Validate reduces the CPF/CNPJ
 * to Apenas_Numeros, checks the customer's own fields, then runs ValidaCPFCNPJ and
 * ValidaConvenios; these call Search and the DAO to look for other customers holding the same
 * document. The DAO saves only when every check has passed. Each failed rule ends in falha, which
 * throws EGenericException with one of the CLI_ERRO codes, so the first failure stops the whole
 * chain.
 */
#include "customers/ClienteCTRL.h"

#include "customers/uClass_Convenio.h"
#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_CNPJ_CPF.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kClasseClienteCTRL = QStringLiteral("TClienteCTRL");

// Every failed rule leaves through here. Because it is noreturn, a call can end a branch with no
// return or else after it.
[[noreturn]] void falha(int codigo, const QString& mensagem) {
    throw EGenericException(mensagem, codigo);
}

QString faltaInformar(const QString& item) {
    return QStringLiteral("Falta informar %1").arg(item);
}

// Whitespace alone counts as blank, so a name of "   " fails the same check as an empty one.
bool branco(const QString& t) {
    return t.trimmed().isEmpty();
}

// The process date format: dd/mm/yyyy.
void validaData(const QString& texto, const QString& item, int codigo) {
    // Raises codigo, naming the item and the text as typed, when DateUtil cannot make a valid date
    // of it.
    if (!DateUtil::dataDeTexto(texto).isValid())
        falha(codigo, QStringLiteral("O campo %1 esta inválido com valor %2. Informe uma data válida")
                          .arg(item, texto));
}

// The states of issue, two letters each, and "EX" for foreigners.
bool ufDocumentoValida(const QString& uf) {
    static const QString kUFs = QStringLiteral("SPMGRJRSSCPRESDFMTMSGOTOBASEALPBPEMARNCEPIPAAMAPACRRROEX");
    // Only a two-character value is looked up, and the comparison below is exact, so " SP" with a
    // space never matches.
    if (uf.size() != 2) return false;
    // Steps two characters at a time, so only aligned pairs are compared. A pair made of the last
    // letter of one code and the first letter of the next sits at an odd offset and is never
    // tested.
    for (qsizetype i = 0; i + 1 < kUFs.size(); i += 2)
        if (QStringView(kUFs).mid(i, 2) == uf) return true;
    return false;
}

}  // namespace

TClienteCTRL::TClienteCTRL(int canal, bool coletarObjetos)
    : canal_(canal), dao_(std::make_unique<TClienteDAO>(canal)), usarColetor_(coletarObjetos) {}

TClienteCTRL::~TClienteCTRL() = default;

// Duplicates are found by comparing raw pointers in a linear scan over everything collected. A
// null object or a disabled collector leaves coletados_ untouched. Each held shared_ptr keeps its
// object alive until the controller is destroyed.
void TClienteCTRL::AddToGarbageCollector(std::shared_ptr<void> objeto) {
    if (!usarColetor_ || !objeto) return;
    for (const auto& o : coletados_)
        if (o.get() == objeto.get()) return;
    coletados_.push_back(std::move(objeto));
}

void TClienteCTRL::InsertUpdate(const std::shared_ptr<TCliente>& cliente,
                                const std::shared_ptr<TParametrosInsertUpdate>& opcoes) {
    // The customer is collected before validation, but the options only after the DAO has saved.
    // When Validate or the save throws, opcoes is not kept.
    Protege_Generico(kClasseClienteCTRL, QStringLiteral("InsertUpdate"), [&] {
        AddToGarbageCollector(cliente);
        Validate(*cliente, *opcoes);
        dao_->InsertUpdate(*cliente);
        AddToGarbageCollector(opcoes);
    });
}

// The DAO's result is converted to a shared_ptr. When no customer has the key it is null, which
// AddToGarbageCollector skips.
std::shared_ptr<TCliente> TClienteCTRL::Retrieve(const std::shared_ptr<TKeyCliente>& key) {
    return Protege_Generico(kClasseClienteCTRL, QStringLiteral("Retrieve"), [&] {
        AddToGarbageCollector(key);
        std::shared_ptr<TCliente> cliente = dao_->Retrieve(*key);
        AddToGarbageCollector(cliente);
        return cliente;
    });
}

// The validations also search through here, so while collection is on every list they fetch for
// duplicates is collected as well.
std::shared_ptr<TListaObjetos<TCliente>> TClienteCTRL::Search(const std::shared_ptr<TFilterCliente>& filtro) {
    return Protege_Generico(kClasseClienteCTRL, QStringLiteral("Search"), [&] {
        AddToGarbageCollector(filtro);
        std::shared_ptr<TListaObjetos<TCliente>> lista = dao_->Search(*filtro);
        AddToGarbageCollector(lista);
        return lista;
    });
}

bool TClienteCTRL::Existe_Senha_Informada_Cliente(const TKeyCliente& key) {
    return Protege_Generico(kClasseClienteCTRL, QStringLiteral("Existe_Senha_Informada_Cliente"),
                            [&] { return dao_->Existe_Senha_Informada_Cliente(key); });
}

bool TClienteCTRL::EditouCPF_CNPJ(const QString& cpfCnpj, std::int64_t codigo) {
    return Protege_Generico(kClasseClienteCTRL, QStringLiteral("EditouCPF_CNPJ"),
                            [&] { return dao_->EditouCPF_CNPJ(cpfCnpj, codigo); });
}

// Only called with a nonblank document that Validate has already passed through Apenas_Numeros, so
// the lengths below count that result. More than 11 is checked as a CNPJ; 11 or fewer as a CPF.
void TClienteCTRL::ValidaCPFCNPJ(TCliente& c) {
    const QString doc = c.GetCPFCNPJ();
    const std::int64_t codigo = c.GetKey().GetCodigo();
    if (doc.size() > 11) {
        if (!TClass_CNPJ_CPF::Valida_CNPJ(doc))
            falha(CLI_ERRO_CPFCNPJ, QStringLiteral("O CPF/CNPJ %1 informado está inválido").arg(doc));
    } else if (!TClass_CNPJ_CPF::Valida_CPF(doc)) {
        falha(CLI_ERRO_CPFCNPJ, QStringLiteral("O CPF %1 informado está inválido").arg(doc));
    }
    // A customer code of zero or less means a new customer. An existing customer whose stored
    // document has the same digits skips the duplicate search, because EditouCPF_CNPJ returns
    // false for it.
    const bool novo = codigo <= 0;
    const bool alterado = !novo && dao_->EditouCPF_CNPJ(doc, codigo);
    if (!novo && !alterado) return;

    // Inactive memberships are not excluded, so a customer whose memberships are all inactive
    // still counts as a duplicate.
    auto filtro = std::make_shared<TFilterCliente>();
    filtro->SetCPFCNPJ(doc);
    filtro->SetIgnoreInativos(false);
    const auto achados = Search(filtro);
    const QString ie = Apenas_Numeros(c.GetInscricaoEstadual());
    // For a CPF with a state registration, another customer conflicts outright when its
    // registration is empty or has the same digits. Customers with a different registration only
    // lead to a prompt, and only for a new customer.
    if (doc.size() == 11 && !c.GetInscricaoEstadual().isEmpty()) {
        QStringList codigos;
        bool mesmo = false;
        // The customer itself is skipped. The first outright conflict stops the loop. The list
        // then holds that code plus the codes a new customer had gathered before it from customers
        // with a different registration.
        for (const auto& outro : *achados) {
            if (outro->GetKey().GetCodigo() == codigo) continue;
            const QString ieOutro = Apenas_Numeros(outro->GetInscricaoEstadual());
            if (ieOutro.isEmpty() || ieOutro == ie) {
                codigos << QString::number(outro->GetKey().GetCodigo());
                mesmo = true;
                break;
            }
            if (novo) codigos << QString::number(outro->GetKey().GetCodigo());
        }
        // Codes are joined with ", " and cut to 255 characters, e.g. "12, 45".
        const QString lista = codigos.join(QStringLiteral(", ")).left(255);
        if (mesmo)
            falha(CLI_ERRO_CPFCNPJ, QStringLiteral("Cliente já cadastrado no sistema com o código ") + lista +
                                        QLatin1Char('.'));
        // Reached only when there is no outright conflict. If other codes were found, saving goes
        // on only when Pergunta returns 'S'; any other answer raises with the list.
        if (!codigos.isEmpty() &&
            Pergunta(QStringLiteral(
                         "Existem outros clientes cadastrados com este CPF. Deseja continuar ocm a gravação "
                         "dos dados?"),
                     QStringLiteral("Gravar"), false) != 'S')
            falha(CLI_ERRO_CPFCNPJ, QStringLiteral("Cliente já cadastrado no sistema com o(s) código(s) ") +
                                        lista + QLatin1Char('.'));
    } else if (doc.size() == 11) {
        // A CPF without a state registration allows no other customer: the first one found with a
        // different code raises, naming its code.
        for (const auto& outro : *achados)
            if (outro->GetKey().GetCodigo() != codigo)
                falha(CLI_ERRO_CPFCNPJ, QStringLiteral("Cliente já cadastrado no sistema com o código ") +
                                            QString::number(outro->GetKey().GetCodigo()) + QLatin1Char('.'));
    } else if (achados->size() == 1) {
        falha(CLI_ERRO_CPFCNPJ,
              QStringLiteral("CPF/CNPJ ") + doc + QStringLiteral(" já cadastrado no sistema."));
    } else if (achados->size() > 1) {
        falha(CLI_ERRO_CPF_VARIOS_CADASTROS,
              QStringLiteral("Existe mais de um cadastro de cliente para o CPF/CPNJ: ") + doc +
                  QStringLiteral(". Verificar e realizar a mescla destes cadastros"));
    }
}

// Checks each membership in turn and raises at the first broken rule. Consultar fills status with
// an error text; any text there stops validation before the company record is used.
void TClienteCTRL::ValidaConvenios(TCliente& c) {
    TClass_Convenio convenio(canal_);
    const QString doc = c.GetCPFCNPJ();
    for (const auto& m : c.GetConvenios()) {
        const QString codigo = QString::number(m->GetKey().GetConvenio());
        QString status;
        convenio.Consultar(codigo, false, false, status);
        if (!status.isEmpty())
            falha(CLI_ERRO_CONVENIO, QStringLiteral("Erro ao consultar informações do Convenio: ") + status);
        const TReg_CAREMP emp = convenio.Get_Registro();
        // The registration number must come out of Apenas_Numeros unchanged, so any character that
        // function removes is refused.
        if (m->GetMatricula() != Apenas_Numeros(m->GetMatricula()))
            falha(CLI_ERRO_MATRICULA, QStringLiteral("Matrícula informada inválida"));
        // A company that demands a document still lets a blank one through when the matrícula
        // equals the host's ClienteBalcao parameter.
        if (branco(doc) && emp.emp_exigir_cpf_cnpj &&
            m->GetMatricula() != ParametrosHost::Texto(ParametroHost::ClienteBalcao))
            falha(CLI_ERRO_CPFCNPJ,
                  QStringLiteral("O convênio ") + codigo + QStringLiteral(" - ") + emp.emp_razao +
                      QStringLiteral(" está parametrizado para exigir CPF/CNPJ ao cadastrar ou "
                                     "alterar clientes"));
        // Only applies to existing customers (code above 0) with a document, on a membership whose
        // situação is not 3. It searches for another customer with an active membership in this
        // agreement and the same document. The search excludes the customer itself and inactive
        // memberships. For a CPF it also matches the state registration, or requires an empty one
        // when this customer has none, so records with different registrations do not clash.
        if (m->GetExigirVinculoCPFCNPJConvenio() && !branco(doc) && c.GetKey().GetCodigo() > 0 &&
            m->GetSituacao() != 3) {
            auto filtro = std::make_shared<TFilterCliente>();
            filtro->SetCPFCNPJ(doc);
            if (doc.size() == 11) {
                filtro->InscricaoEstadual = c.GetInscricaoEstadual();
                filtro->SemInscricaoEstadual = c.GetInscricaoEstadual().isEmpty();
            }
            filtro->SetIgnoreInativos(true);
            filtro->SetBatchConvenios(codigo);
            filtro->SetIgnoreCodCliente(c.GetKey().GetCodigo());
            if (!Search(filtro)->empty())
                falha(CLI_ERRO_CPFCNPJ, QStringLiteral("O convênio ") + codigo + QStringLiteral(" - ") +
                                            emp.emp_razao +
                                            QStringLiteral(" já possui vínculo ativo com esse CPF/CNPJ \"") +
                                            doc + QStringLiteral("\" em outro cadastro de cliente."));
        }
        // Companies whose emp_convenio is 10 also require address, number and document, whatever
        // the options asked.
        if (emp.emp_convenio == 10) {
            if (branco(c.GetEndereco())) falha(CLI_ERRO_ENDERECO, faltaInformar(QStringLiteral("Endereço")));
            if (branco(c.GetEnderecoNum()))
                falha(CLI_ERRO_NUMERO, faltaInformar(QStringLiteral("Número do Endereço")));
            if (branco(doc))
                falha(CLI_ERRO_CPFCNPJ,
                      QStringLiteral("O CPF é obrigatório para cadastros de clientes de convênios do "
                                     "tipo \"Cheque pré-datado\"."));
        }
        // Exactly one of closing day and term must be nonzero. Day 10 with term 0 passes; 0 and 0,
        // or 10 and 30, both raise.
        if (m->GetDiaVencimento() == 0 && m->GetPrazo() == 0)
            falha(CLI_ERRO_FECHAMENTO_PRAZO, QStringLiteral("Informar Dia de Fechamento ou Prazo"));
        if (m->GetDiaVencimento() != 0 && m->GetPrazo() != 0)
            falha(CLI_ERRO_FECHAMENTO_PRAZO,
                  QStringLiteral(
                      "Informar Dia de Fechamento ou Prazo, jamais as duas informações simultaneamente"));
        // The registration date is checked even when empty; the last-purchase and admission dates
        // only when filled.
        validaData(m->GetDataCadastro(), QStringLiteral("Data Cadastro"), CLI_ERRO_DATA_CADASTRO);
        if (!m->GetDataUltimaCompra().isEmpty())
            validaData(m->GetDataUltimaCompra(), QStringLiteral("Data Última Compra"),
                       CLI_ERRO_ULTIMA_COMPRA);
        if (!m->GetDataAdmissao().isEmpty())
            validaData(m->GetDataAdmissao(), QStringLiteral("Data Admissão"), CLI_ERRO_ADMISSAO);
    }
}

// Everything is skipped when IgnorarValidacao is set. The checks run in a fixed order and the
// first failure raises, so the caller receives the code of the earliest broken rule.
void TClienteCTRL::Validate(TCliente& c, const TParametrosInsertUpdate& opcoes) {
    Protege_Generico(kClasseClienteCTRL, QStringLiteral("Validate"), [&] {
        if (opcoes.IgnorarValidacao) return;
        if (branco(c.GetNome())) falha(CLI_ERRO_NOME, faltaInformar(QStringLiteral("Nome do Cliente")));
        if (opcoes.GetExigirEndereco()) {
            if (branco(c.GetEndereco())) falha(CLI_ERRO_ENDERECO, faltaInformar(QStringLiteral("Endereço")));
            if (branco(c.GetEnderecoNum()))
                falha(CLI_ERRO_NUMERO, faltaInformar(QStringLiteral("Número do Endereço")));
        }
        // Writes the digits-only document back to the customer before the checks that follow. The
        // customer object keeps this form even when a later rule fails.
        c.SetCPFCNPJ(Apenas_Numeros(c.GetCPFCNPJ()));
        if (!branco(c.GetCPFCNPJ())) ValidaCPFCNPJ(c);
        if (c.GetCidade() <= 0) falha(CLI_ERRO_CIDADE, faltaInformar(QStringLiteral("Cidade do Cliente")));
        if (c.GetBairro() <= 0) falha(CLI_ERRO_BAIRRO, faltaInformar(QStringLiteral("Bairro do Cliente")));
        // With document data required, the number and the UF must come together. A number alone,
        // or an invalid UF, raises the UF code; a UF alone raises the document code; both blank
        // pass.
        if (opcoes.GetExigirDadosDocumento()) {
            const bool temNumero = !branco(c.GetNumeroDoc());
            const bool temUF = !branco(c.GetDocumentoUF());
            if (temNumero && !temUF)
                falha(CLI_ERRO_UF_DOCUMENTO, faltaInformar(QStringLiteral("UF de Emissão do Documento")));
            if (temUF && !ufDocumentoValida(c.GetDocumentoUF()))
                falha(CLI_ERRO_UF_DOCUMENTO,
                      QStringLiteral("A UF de Emissão do Documento do cliente está inválida"));
            if (!temNumero && temUF)
                falha(CLI_ERRO_DOCUMENTO, faltaInformar(QStringLiteral("Nº do Documento")));
        }
        // Only a length below 9 is refused; a longer value passes.
        if (!branco(c.GetSuframa()) && c.GetSuframa().size() < 9)
            falha(CLI_ERRO_SUFRAMA, QStringLiteral("O Código SUFRAMA deve ter 9 caracteres."));
        if (!c.GetDataNascimento().isEmpty())
            validaData(c.GetDataNascimento(), QStringLiteral("Data Nascimento"), CLI_ERRO_NASCIMENTO);
        if (!c.GetDataNascConjuge().isEmpty())
            validaData(c.GetDataNascConjuge(), QStringLiteral("Data Nascimento Cônjuge"),
                       CLI_ERRO_NASCIMENTO_CONJUGE);
        // This check runs before ValidaConvenios, so that function always has at least one
        // membership to check.
        if (c.GetConvenios().empty())
            falha(CLI_ERRO_CONVENIO,
                  QStringLiteral("É necessário vincular ao menos um convênio para o cliente."));
        // A customer with no password given is refused when the DAO finds one stored for its key.
        // The raised code is CLI_ERRO_NOME.
        if (c.GetSenha() == 0 && dao_->Existe_Senha_Informada_Cliente(c.GetKey()))
            falha(CLI_ERRO_NOME,
                  QStringLiteral("Já existe uma senha cadastrada para o usuário ") + c.GetNome());
        ValidaConvenios(c);
    });
}
