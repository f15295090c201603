-- Commercial document posting, entry side: the items of entry notes with their fraction kinds and
-- taxes, the free information of notes and items, the settlement movements between branches and the
-- home deliveries. The header (estlct1c, estlct4c), the per-item amounts (estlct6c) and the item
-- information (cprinf2) are in 06_documents.sql. The supplier and the series are part of every key.

create table estlct2c (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_cod_forn int not null,
  lct_serie varchar(3) not null,
  lct_seq int not null,
  lct_codigo int null,
  lct_produto_forn int not null default 0,
  lct_qtde int not null default 0,
  lct_vlr_total decimal(15,2) not null default 0,
  lct_vlr_descto decimal(15,2) not null default 0,
  lct_perc_desc decimal(15,2) not null default 0,
  lct_tipo_produto decimal(6,2) not null default 0,
  lct_laboratorio int not null default 0,
  lct_tributacao varchar(4) not null default '',
  lct_lote varchar(13) not null default '',
  lct_cfop int null,
  lct_qtde_lcto int not null default 0,
  lct_fracao_lcto int not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie, lct_seq),
  key estlct2c_codigo (lct_codigo)
) engine=InnoDB default charset=latin1;

-- How the quantity of an item was entered (box, fraction, ...).
create table estfracaolct (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_cod_forn int not null,
  lct_serie varchar(3) not null,
  lct_seq int not null,
  lct_tipo_fracao_lcto tinyint not null default 3,
  primary key (lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie, lct_seq)
) engine=InnoDB default charset=latin1;

-- Taxes of an item; rates and values with FCP and FCP-ST included.
create table estlct3c (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_cod_forn int not null,
  lct_serie varchar(3) not null,
  lct_seq int not null,
  lct_cod_tributacao int not null default 0,
  lct_tipo_tributacao tinyint not null default 0,
  lct_base_icms decimal(15,2) not null default 0,
  lct_aliq_icms decimal(15,2) not null default 0,
  lct_vlr_icms decimal(15,2) not null default 0,
  lct_base_st decimal(15,2) not null default 0,
  lct_vlr_st decimal(15,2) not null default 0,
  lct_origem_merc tinyint not null default 0,
  lct_cst varchar(2) not null default '0',
  lct_vlr_ipi decimal(15,4) not null default 0,
  lct_vlr_ret decimal(15,4) not null default 0,
  lct_cofins_base decimal(15,2) not null default 0,
  lct_cofins_aliq decimal(9,4) not null default 0,
  lct_cofins_cst int not null default 0,
  lct_pis_base decimal(15,2) not null default 0,
  lct_pis_aliq decimal(9,4) not null default 0,
  lct_pis_cst int not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie, lct_seq)
) engine=InnoDB default charset=latin1;

-- Free information of a note, one row per information kind: 0 the key of the linked transfer
-- note, 3 financial expenses and lp code of older postings, 4 free text, 10 reception date.
create table cprinf1 (
  cpr_fg int not null,
  cpr_tipo int not null,
  cpr_nota int not null,
  cpr_cod_forn bigint not null,
  cpr_serie varchar(10) not null default '--',
  cpr_operacao int not null,
  cpr_str_info varchar(255) null,
  primary key (cpr_fg, cpr_tipo, cpr_nota, cpr_cod_forn, cpr_serie, cpr_operacao)
) engine=InnoDB default charset=latin1;

-- Item information kept apart from cprinf2 (removed with it).
create table cprinf2aux (
  cpr_fg int not null,
  cpr_tipo int not null,
  cpr_nota int not null,
  cpr_serie varchar(10) not null default '--',
  cpr_seq int not null,
  cpr_cod_forn bigint not null,
  cpr_operacao int not null,
  cpr_str_info varchar(255) null,
  primary key (cpr_fg, cpr_tipo, cpr_nota, cpr_serie, cpr_seq, cpr_cod_forn, cpr_operacao)
) engine=InnoDB default charset=latin1;

-- NF-e layout of the entry notes the branch issues itself (read by the item list for the
-- returned IPI).
create table if not exists nfelct1 (
  lct_fg int not null,
  lct_base_oper tinyint not null,
  lct_tipo int not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_versao_nfe decimal(4,2) not null default 3.10,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie)
) engine=InnoDB default charset=latin1;

-- Settlement movements between branches: a requisition (origin 1, an entry note) and the transfer
-- that answers it (origin 0), each linked to the other by its movement key text.
create table cpatrfreq (
  cpa_fg int not null,
  cpa_num varchar(16) not null,
  cpa_origem_lcto tinyint not null,
  cpa_dt_emissao date null,
  cpa_nota int not null default 0,
  cpa_serie_req varchar(10) not null default '',
  cpa_tipo int not null default 0,
  cpa_cod_forn_req int null,
  cpa_valor decimal(15,2) null,
  cpa_fg_origem int null,
  cpa_situacao tinyint null,
  cpa_dt_acerto date null,
  cpa_chave_acerto varchar(40) null,
  cpa_vinculo varchar(22) not null default '',
  primary key (cpa_fg, cpa_num, cpa_origem_lcto),
  key cpatrfreq_nota (cpa_fg, cpa_origem_lcto, cpa_nota, cpa_tipo)
) engine=InnoDB default charset=latin1;

-- Home deliveries of the branch's notes.
create table cartel (
  tel_fg int not null,
  tel_numero varchar(16) not null,
  tel_empresa int not null default 0,
  tel_cod_cliente bigint not null default 0,
  tel_nota int not null default 0,
  tel_dt_emissao date null,
  tel_data_saida date null,
  tel_data_baixa date null,
  tel_cod_bairro int not null default 0,
  tel_cod_cidade int not null default 0,
  tel_cod_regiao int not null default 0,
  tel_nome_bairro varchar(40) not null default '',
  tel_nome_cidade varchar(40) not null default '',
  tel_nome_regiao varchar(40) not null default '',
  tel_endereco varchar(80) not null default '',
  tel_complemento varchar(60) not null default '',
  tel_proximo varchar(60) not null default '',
  tel_telefone varchar(30) not null default '',
  tel_motoqueiro int not null default 0,
  tel_vendedor int not null default 0,
  tel_valor decimal(15,2) not null default 0,
  tel_valor_troco decimal(15,2) not null default 0,
  tel_valor_taxa decimal(15,2) not null default 0,
  tel_hora_venda varchar(8) not null default '',
  tel_hora_saida varchar(8) not null default '',
  tel_hora_baixa varchar(8) not null default '',
  tel_situacao tinyint not null default 1,
  tel_nome_cliente varchar(40) not null default '',
  tel_observacao_1 varchar(80) not null default '',
  tel_observacao_2 varchar(80) not null default '',
  tel_nome_mp varchar(20) not null default '',
  tel_msg text null,
  tel_tipo_nota int not null default 1,
  tel_serie_nota varchar(3) not null default '--',
  tel_valor_alancar_cx decimal(15,2) not null default 0,
  tel_titulo varchar(30) not null default '',
  tel_motoqueiro_aux int not null default 0,
  tel_valor_comissao decimal(15,2) not null default 0,
  tel_origem_lcto tinyint not null default 0,
  tel_fg_origem int not null default 0,
  tel_cond_pgto int not null default 0,
  tel_vlr_ent decimal(15,2) not null default 0,
  tel_versao_reg int not null default 0,
  tel_valor_alancar_chq decimal(15,2) not null default 0,
  tel_valor_alancar_crt decimal(15,2) not null default 0,
  tel_perdida char(1) not null default '2',
  tel_dt_negociada date null,
  tel_hora_negociada varchar(8) not null default '',
  tel_pedido int not null default 0,
  tel_dt_emissao_ped date null,
  tel_hr_emissao_ped varchar(8) not null default '',
  tel_dt_print_expedicao date null,
  tel_hr_print_expedicao varchar(8) not null default '',
  primary key (tel_fg, tel_numero),
  key cartel_nota (tel_fg, tel_nota, tel_tipo_nota)
) engine=InnoDB default charset=latin1;
