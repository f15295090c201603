#pragma once
// One home delivery of a note (table cartel): the key of the note, the address, the courier, the
// amounts to collect, the hours and the status. The screen inserts it after posting the note;
// the caller's transaction covers the write.

#include <QDate>
#include <QString>
#include <cstdint>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

struct TReg_CARTEL {
    std::int32_t tel_fg = 0;
    QString tel_numero;
    QString tel_empresa;      // digits, bound as integer
    QString tel_cod_cliente;  // digits, bound as integer
    std::int32_t tel_nota = 0;
    QString tel_dt_emissao;  // dd/mm/yyyy
    QString tel_data_saida;
    QString tel_data_baixa;
    std::int32_t tel_cod_bairro = 0;
    std::int32_t tel_cod_cidade = 0;
    std::int32_t tel_cod_regiao = 0;
    QString tel_nome_bairro;
    QString tel_nome_cidade;
    QString tel_nome_regiao;
    QString tel_endereco;
    QString tel_complemento;
    QString tel_proximo;
    QString tel_telefone;
    std::int32_t tel_motoqueiro = 0;
    std::int32_t tel_vendedor = 0;
    Currency tel_valor;
    Currency tel_valor_troco;
    Currency tel_valor_taxa;
    QString tel_hora_venda;
    QString tel_hora_saida;
    QString tel_hora_baixa;
    std::uint8_t tel_situacao = 0;  // 0 to 2
    QString tel_nome_cliente;
    QString tel_observacao_1;
    QString tel_observacao_2;
    QString tel_nome_mp;
    QString tel_msg;  // long text
    std::int32_t tel_tipo_nota = 0;
    QString tel_serie_nota;
    Currency tel_valor_alancar_cx;
    QString tel_titulo;
    std::int32_t tel_motoqueiro_aux = 0;
    Currency tel_valor_comissao;
    std::uint8_t tel_origem_lcto = 0;  // 1 a transfer, 4 another exit
    std::int32_t tel_fg_origem = 0;
    std::int32_t tel_cond_pgto = 0;
    Currency tel_vlr_ent;
    std::int32_t tel_versao_reg = 0;
    Currency tel_valor_alancar_chq;
    Currency tel_valor_alancar_crt;
    bool tel_perdida = false;
    QDate tel_dt_negociada;
    QString tel_hora_negociada;
    std::int32_t tel_pedido = 0;
    QDate tel_dt_emissao_ped;
    QString tel_hr_emissao_ped;
    QDate tel_dt_print_expedicao;
    QString tel_hr_print_expedicao;
    bool PerdidaNaoInformada = false;  // tel_perdida is inserted as "2"
};

class TClass_Entrega : public TClass_Base {
public:
    explicit TClass_Entrega(int canal);

    static void Init_Reg_Cartel(TReg_CARTEL& registro);
    QString Valida_Informacao(const TReg_CARTEL& registro) const;
    void Set_Inserir(bool inserir) { inserir_ = inserir; }
    bool Get_Inserir() const { return inserir_; }
    // Inserts (after Set_Inserir(true)) or updates what differs from the last written record.
    QString Gravar_Alterar(const TReg_CARTEL& registro);

private:
    void Inserir(const TReg_CARTEL& r);
    void Alterar(const TReg_CARTEL& r);

    bool comSerie_ = false;  // host parameter 198 "1"
    bool inserir_ = false;
    TReg_CARTEL ultimo_;
};
