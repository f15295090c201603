#include "transfer_screen/CadastroClientes.h"

#include <memory>

#include "customers/ClienteCTRL.h"
#include "customers/uClass_Convenio.h"
#include "customers/uClass_View_Clientes.h"
#include "framework/GenericException.h"
#include "framework/UtilDLL_Texto.h"
#include "payments/uClass_ContasReceber.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"

namespace {

QString textoPesquisaCliente(const ShortString& s) {
    return Win1252::decode(s.bytes());
}

// The search of the register: kind 3 free, kind 4 narrowed to a registration number.
TReg_ResultadoPesquisaClientes pesquisarClientes(int modo, const QString& matricula,
                                                 const TReg_ParametrosModulo& parametros) {
    TReg_PesquisaClientes pesquisa;
    pesquisa.Modo = modo;
    pesquisa.Texto.set(Win1252::encode(matricula));
    TReg_ResultadoPesquisaClientes resultado;
    Abrir_TelaPesquisaClientes(pesquisa, parametros, resultado);
    return resultado;
}

// The loaded customer with the link the note uses, as the screen reads it.
TClienteNota clienteDaTela(const TCliente& cliente, const TClienteConvenio& vinculo) {
    TClienteNota r;
    r.Encontrado = true;
    r.Codigo = QString::number(cliente.GetKey().GetCodigo());
    r.Nome = cliente.GetNome();
    r.Matricula = vinculo.GetMatricula();
    r.Convenio = QString::number(vinculo.GetKey().GetConvenio());
    r.UF = cliente.CidadeUF;
    r.Inscricao = Apenas_Numeros(cliente.GetInscricaoEstadual());
    r.CPFCNPJ = cliente.GetCPFCNPJ();
    r.NumeroDoc = cliente.GetNumeroDoc();
    r.Endereco = cliente.GetEndereco();
    r.EnderecoNum = cliente.GetEnderecoNum();
    r.Telefone = cliente.GetTelefone();
    r.CodCidade = cliente.GetCidade();
    r.CodBairro = cliente.GetBairro();
    r.Complemento = cliente.GetComplemento();
    r.Proximo = cliente.GetProximo();
    r.Situacao = vinculo.GetSituacao();
    r.MensagemCliente = vinculo.GetMensagem();
    r.Pontuacao = cliente.GetPontuacao();
    r.TipoContribuinte = cliente.GetTipoContribuinte();
    r.Email = cliente.GetEmail1();
    TClass_Convenio convenio(3);
    QString status;
    convenio.Consultar(r.Convenio, false, false, status);
    if (status.isEmpty()) {
        r.NomeConvenio = convenio.Get_Registro().emp_razao;
        r.MensagemConvenio = convenio.Get_Registro().emp_mensagem;
        r.SoftwareFidelidade = convenio.Get_Registro().emp_software_fidelidade;
    }
    return r;
}

// The customer of the code with its first link of the agreement (the last link when none is of
// it; any agreement when `convenio` is below 0).
TClienteNota clienteComVinculo(std::int64_t codigo, int convenio) {
    TClienteNota r;
    TClienteCTRL clientes(2, false);
    auto chave = std::make_shared<TKeyCliente>();
    chave->SetCodigo(codigo);
    const auto cliente = clientes.Retrieve(chave);
    if (!cliente || cliente->GetConvenios().empty()) {
        r.Status = QStringLiteral("<.EOF.>");
        return r;
    }
    const TClienteConvenio* vinculo = cliente->GetConvenios().back().get();
    for (const auto& c : cliente->GetConvenios())
        if (convenio < 0 || c->GetKey().GetConvenio() == convenio) {
            vinculo = c.get();
            break;
        }
    return clienteDaTela(*cliente, *vinculo);
}

// The customer saved with its link of the agreement in the new situation.
void salvarSituacao(const TClienteNota& c, int situacao) {
    TClienteCTRL clientes(2, false);
    auto chave = std::make_shared<TKeyCliente>();
    chave->SetCodigo(c.Codigo.toLongLong());
    const auto lido = clientes.Retrieve(chave);
    if (!lido) return;
    std::shared_ptr<TCliente> copia = lido->Clone();
    for (const auto& v : copia->GetConvenios())
        if (QString::number(v->GetKey().GetConvenio()) == c.Convenio) {
            auto vinculo = v->Clone();
            vinculo->SetSituacao(static_cast<std::uint8_t>(situacao));
            copia->AtualizarConvenio(std::move(vinculo));
            break;
        }
    Protege_Generico(QStringLiteral("TFMRQ415"), QStringLiteral("ClienteCTRL.InsertUpdate"),
                     [&] { clientes.InsertUpdate(copia, std::make_shared<TParametrosInsertUpdate>()); });
}

}  // namespace

// The first customer with the branch's CPF/CNPJ and its first agreement link.
TClienteFilial TCadastroClientes::DaFilial(const QString& cnpj, int cidadeFilial) {
    TClienteFilial r;
    TClienteCTRL clientes(2, false);
    auto filtro = std::make_shared<TFilterCliente>();
    filtro->SetCPFCNPJ(Apenas_Numeros(cnpj));
    const auto lista = clientes.Search(filtro);
    if (!lista || lista->empty() || lista->front()->GetConvenios().empty()) return r;
    const TCliente& cliente = *lista->front();
    const TClienteConvenio& vinculo = *cliente.GetConvenios().front();
    r.Encontrado = true;
    r.CidadeDiferente = cliente.GetCidade() != cidadeFilial;
    r.Nome = cliente.GetNome();
    r.Matricula = vinculo.GetMatricula();
    r.UF = cliente.CidadeUF.toUpper();
    r.Convenio = QString::number(vinculo.GetKey().GetConvenio());
    TClass_Convenio convenio(3);
    QString status;
    convenio.Consultar(r.Convenio, false, false, status);
    if (status.isEmpty()) r.NomeConvenio = convenio.Get_Registro().emp_razao;
    return r;
}

TClienteNota TCadastroClientes::PorMatricula(const QString& matricula,
                                             const TReg_ParametrosModulo& parametros) {
    TClienteNota r;
    TClienteCTRL clientes(2, false);
    auto filtro = std::make_shared<TFilterCliente>();
    filtro->SetMatricula(matricula);
    const auto lista = clientes.Search(filtro);
    if (!lista || lista->empty()) {
        r.Status = QStringLiteral("<.EOF.>");
        return r;
    }
    std::int64_t codigo = lista->front()->GetKey().GetCodigo();
    int convenio = -1;
    if (lista->size() > 1 || lista->front()->GetConvenios().size() > 1) {
        const TReg_ResultadoPesquisaClientes escolha = pesquisarClientes(4, matricula, parametros);
        if (textoPesquisaCliente(escolha.Convenio).isEmpty()) return r;
        codigo = textoPesquisaCliente(escolha.Cliente).toLongLong();
        convenio = textoPesquisaCliente(escolha.Convenio).toInt();
    }
    return clienteComVinculo(codigo, convenio);
}

TClienteNota TCadastroClientes::PorChave(int convenio, qint64 codigo) {
    return clienteComVinculo(codigo, convenio);
}

int TCadastroClientes::ReavaliarAtraso(const TClienteNota& c, const QDate& dataLancamento) {
    TClass_Convenio convenio(3);
    QString status;
    convenio.Consultar(c.Convenio, false, false, status);
    const TReg_CAREMP registro = convenio.Get_Registro();
    if (!status.isEmpty() || registro.emp_dias_bloquear <= 0) return c.Situacao;
    const QDate inicio(1, 1, 1);
    const QDate corte = dataLancamento.addDays(-registro.emp_dias_bloquear);
    TKeyClienteConvenio chave;
    chave.SetConvenio(c.Convenio.toInt());
    chave.GetCliente().SetCodigo(c.Codigo.toLongLong());
    TClass_ContasReceber receber(4);
    bool atrasado = receber.Get_Saldo_Cliente(chave, inicio, corte) != Currency();
    if (!atrasado && registro.emp_convenio == 0)
        atrasado = convenio.Get_Saldo_Convenio(c.Convenio, inicio, corte) != Currency();
    const int situacao = atrasado ? 1 : (c.Situacao == 1 ? 0 : c.Situacao);
    if (situacao != c.Situacao) salvarSituacao(c, situacao);
    return situacao;
}

TConvenioNota TCadastroClientes::Convenio(const QString& codigo) {
    TConvenioNota r;
    TClass_Convenio convenio(3);
    convenio.Consultar(codigo, false, false, r.Status);
    if (!r.Status.isEmpty()) return r;
    const TReg_CAREMP registro = convenio.Get_Registro();
    r.Codigo = registro.emp_empresa;
    r.Razao = registro.emp_razao;
    r.Cidade = registro.emp_cidade;
    r.Inscricao = Apenas_Numeros(registro.emp_inscricao);
    r.Mensagem = registro.emp_mensagem;
    return r;
}

QString TCadastroClientes::Pesquisar(const TReg_ParametrosModulo& parametros) {
    const TReg_ResultadoPesquisaClientes escolha = pesquisarClientes(3, QString(), parametros);
    return textoPesquisaCliente(escolha.Convenio).isEmpty() ? QString()
                                                            : textoPesquisaCliente(escolha.Matricula);
}

// The delivery address the user changed on the home-delivery page, saved on a copy of the customer.
void TCadastroClientes::SalvarEndereco(const TClienteNota& c) {
    TClienteCTRL clientes(2, false);
    auto chave = std::make_shared<TKeyCliente>();
    chave->SetCodigo(c.Codigo.toLongLong());
    const auto lido = clientes.Retrieve(chave);
    if (!lido) throw Exception(QStringLiteral("Cliente %1 não localizado.").arg(c.Codigo));
    std::shared_ptr<TCliente> copia = lido->Clone();
    copia->SetBairro(c.CodBairro);
    copia->SetCidade(c.CodCidade);
    copia->SetEndereco(c.Endereco);
    copia->SetEnderecoNum(c.EnderecoNum);
    copia->SetProximo(c.Proximo);
    copia->SetTelefone(c.Telefone);
    copia->SetComplemento(c.Complemento);
    Protege_Generico(QStringLiteral("TFMRQ415"), QStringLiteral("ClienteCTRL.InsertUpdate"),
                     [&] { clientes.InsertUpdate(copia, std::make_shared<TParametrosInsertUpdate>()); });
}
