#include "transfer_screen/TeleEntregaNota.h"

#include <memory>

#include "documents/OperacoesNota.h"
#include "documents/uClass_Transferencia.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/RegrasEntrega.h"
#include "transfer_screen/ServicosLancamento.h"

namespace TeleEntregaNota {

bool Operacao_Entregavel(int operacao) {
    return operacao == OperacoesNota::Transferencia || operacao == OperacoesNota::SaidasNaoEspecificadas ||
           operacao == OperacoesNota::SaidasFidelidade || operacao == OperacoesNota::TransferenciaImobilizado;
}

namespace {

// Only what the record still lacks comes from the register.
void Completar_PeloCliente(TReg_DadosTeleEntrega& d, const TClienteNota& c) {
    if (d.Telefone.isEmpty()) d.Telefone = c.Telefone;
    if (d.Endereco.isEmpty()) {
        d.Endereco = c.Endereco;
        d.Numero = c.EnderecoNum;
    }
    if (d.CodBairro < 1) d.CodBairro = c.CodBairro;
    if (d.CodCidade < 1) d.CodCidade = c.CodCidade;
    if (d.Complemento.isEmpty()) d.Complemento = c.Complemento;
    if (d.Proximo.isEmpty()) d.Proximo = c.Proximo;
}

QString Numero_Decimal(const QString& codigo) {
    return QString::number(codigo.trimmed().toLongLong());
}

}  // namespace

void Preparar_Dados(TReg_DadosTeleEntrega& d, const TClienteNota& cliente, const QDateTime& lancamento,
                    const QRect& form, bool transferencia) {
    Completar_PeloCliente(d, cliente);
    d.CodConvenio = Numero_Decimal(cliente.Convenio);
    d.CodCliente = Numero_Decimal(cliente.Codigo);
    d.ForcarEnderecoPrincipal = 0;
    d.OpcaoEntrega = 0;
    if (!d.DataNegociada.isValid()) d.DataNegociada = lancamento.date();
    // The screen's notes carry no delivery fee.
    d.ModoVenda = 0;
    d.PosicaoX = form.left() + form.width() - 10;
    d.PosicaoY = form.top() + form.height() - 50;
    d.BloqueiaEndereco = transferencia ? 1 : 0;
}

QString Carrega_Dados_TeleEntrega(TReg_DadosTeleEntrega& dados, const TClienteNota& cliente,
                                  const QDateTime& lancamento, const QRect& form, bool transferencia,
                                  const TReg_ParametrosModulo& parametros) {
    Preparar_Dados(dados, cliente, lancamento, form, transferencia);
    const auto& dialogo = Servicos_Lancamento().DesdobraTeleEntrega;
    if (!dialogo) return Mensagem_NaoDisponivel(QStringLiteral("A tela de Tele-Entrega"));
    if (!dialogo(dados, parametros)) return QStringLiteral("Processo completamente abortado");
    if (dados.AlterouEndereco != 0 &&
        Pergunta(kPerguntaSalvar, QStringLiteral("Dados Tele-Entrega"), false) != 'S')
        dados.AlterouEndereco = 0;
    return QString();
}

TReg_CARTEL Montar_Cartel(const TReg_DadosTeleEntrega& d, const TReg_ESTLCT1t& capa,
                          const TNotaTeleEntrega& nota) {
    TReg_CARTEL r;
    TClass_Entrega::Init_Reg_Cartel(r);
    r.tel_fg = nota.Filial;
    r.tel_numero = Gera_Chave_Unica(nota.Lancamento);
    r.tel_empresa = capa.Empresa;
    r.tel_cod_cliente = capa.Cliente;
    r.tel_nota = capa.Nota;
    r.tel_serie_nota = capa.Serie;
    r.tel_dt_emissao = capa.DataEmissao.date().toString(QStringLiteral("dd/MM/yyyy"));
    r.tel_vendedor = capa.Vendedor;
    r.tel_valor = capa.ValorNota;
    r.tel_hora_venda = capa.Hora;
    r.tel_tipo_nota = TClass_Transferencia::Get_NumTipo(capa.Tipo);
    r.tel_endereco = d.Endereco.left(kTamanhoEndereco);
    r.tel_complemento = d.Complemento;
    r.tel_proximo = d.Proximo;
    r.tel_telefone = d.Telefone;
    r.tel_cod_bairro = d.CodBairro;
    r.tel_nome_bairro = d.NomeBairro;
    r.tel_cod_cidade = d.CodCidade;
    r.tel_nome_cidade = d.NomeCidade;
    r.tel_cod_regiao = d.CodRegiao;
    r.tel_nome_regiao = d.NomeRegiao;
    r.tel_valor_troco = d.Troco;
    r.tel_observacao_1 = d.Obs1;
    r.tel_observacao_2 = d.Obs2;
    r.tel_dt_negociada = d.DataNegociada;
    r.tel_hora_negociada = d.HoraNegociada;
    r.tel_nome_cliente = nota.NomeCliente;
    r.tel_situacao = 0;
    r.tel_origem_lcto = nota.Transferencia ? 1 : 4;
    r.tel_nome_mp = nota.Transferencia ? QStringLiteral("VIA TRANSFERENCIA") : QStringLiteral("OUTROS");
    r.tel_fg_origem = nota.Filial;
    r.tel_versao_reg = 1;
    return r;
}

namespace {

// The register keeps the whole street; the row only its first characters.
void Salvar_EnderecoCliente(const TReg_DadosTeleEntrega& d, const TReg_CARTEL& linha, TClienteNota& c) {
    c.CodBairro = d.CodBairro;
    c.CodCidade = d.CodCidade;
    c.Endereco = d.Endereco;
    c.EnderecoNum = d.Numero;
    c.Proximo = linha.tel_proximo;
    c.Telefone = linha.tel_telefone;
    c.Complemento = linha.tel_complemento;
    const std::shared_ptr<TCadastroClientes> clientes = Servicos_Lancamento().Clientes;
    if (!clientes) throw Exception(Mensagem_NaoDisponivel(QStringLiteral("A gravação do cliente")));
    clientes->SalvarEndereco(c);
}

}  // namespace

QString Lancar_Entrega_TeleEntrega(int tipoEntrega, int operacao, const TReg_DadosTeleEntrega& dados,
                                   const TReg_ESTLCT1t& capa, const TNotaTeleEntrega& nota,
                                   TClienteNota& cliente) {
    if (tipoEntrega != RegrasEntrega::TeleEntrega || !Operacao_Entregavel(operacao)) return QString();
    struct Replicacao {
        ~Replicacao() { Force_ReplicacaoOfTrash(0); }
    } replicacao;
    auto entrega = std::make_unique<TClass_Entrega>(3);
    const TReg_CARTEL linha = Montar_Cartel(dados, capa, nota);
    entrega->Set_Inserir(true);
    if (QString status = entrega->Gravar_Alterar(linha); !status.isEmpty()) return status;
    if (dados.AlterouEndereco != 0) Salvar_EnderecoCliente(dados, linha, cliente);
    return QString();
}

}  // namespace TeleEntregaNota
