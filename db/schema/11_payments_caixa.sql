-- Receivables (titles and post-dated cheques), the cash boxes of the terminals and the entries of
-- their cash diary, with the chart of cash accounts that says which entries go to the diary.

-- Receivable titles: one row per instalment of a sale on credit. The key and the number came with
-- the framework's free-number search.
alter table carcdt
  add column cdt_empresa int not null default 0,
  add column cdt_cod_cliente bigint not null default 0,
  add column cdt_cod_vend int null,
  add column cdt_td int null,
  add column cdt_dt_fech date null,
  add column cdt_dt_emissao date null,
  add column cdt_dt_vcto date null,
  add column cdt_dt_pagto date null,
  add column cdt_vlr_nota decimal(15,2) not null default 0,
  add column cdt_comissao decimal(15,2) not null default 0,
  add column cdt_situacao tinyint not null default 0,
  add column cdt_vlr_titulo decimal(15,2) not null default 0,
  add column cdt_vlr_pago decimal(15,2) not null default 0,
  add column cdt_vlr_parcial decimal(15,2) not null default 0,
  add column cdt_vlr_descto decimal(15,2) not null default 0,
  add column cdt_vlr_juros decimal(15,2) not null default 0,
  add column cdt_nota int not null default 0,
  add column cdt_hora varchar(8) not null default '',
  add column cdt_grupo int not null default 0,
  add column cdt_conta int not null default 0,
  add column cdt_modo_pgto int not null default 0,
  add column cdt_tl char(1) not null default '0',
  add column cdt_tipo int not null default 0,
  add column cdt_usou_senha varchar(40) not null default '',
  add column cdt_requisicao varchar(40) not null default '',
  add column cdt_chave_fechamento varchar(40) not null default '',
  add column cdt_tipo_convenio int not null default 0,
  add column cdt_cond_pgto int not null default 0,
  add column cdt_entregue char(1) not null default '0',
  add column cdt_cobrador int not null default 0,
  add column cdt_serie varchar(3) not null default '',
  add key carcdt_membro (cdt_empresa, cdt_cod_cliente, cdt_situacao, cdt_dt_vcto);

-- Post-dated cheques of customers.
create table carpre (
  pre_fg int not null,
  pre_num varchar(20) not null,
  pre_empresa int not null default 0,
  pre_cod_cliente bigint not null default 0,
  pre_situacao tinyint not null default 0,
  pre_fg_recebeu int not null default 0,
  pre_dt_bom date null,
  pre_versao_reg int not null default 1,
  pre_vlr_cheque decimal(15,2) not null default 0,
  primary key (pre_fg, pre_num),
  key carpre_membro (pre_empresa, pre_cod_cliente, pre_dt_bom)
) engine=InnoDB default charset=latin1;

-- The fixed box a branch posts its transfers to: terminal (20), box (2), box date dd/mm/yyyy (10).
alter table scfpar add column par_caixa_transf varchar(32) not null default '';

-- Register of fiscal printers. The serial, the program authentication, the import-file sequence,
-- the daily sum and the released terminal are kept enciphered (text); the row carries its
-- integrity mark.
create table if not exists mapecf (
  ecf_serie_ecf varchar(255) not null,
  ecf_num_serie_paf varchar(255) not null default '',
  ecf_tipo_ecf varchar(20) not null default '',
  ecf_marca_ecf varchar(255) not null default '',
  ecf_modelo_ecf varchar(255) not null default '',
  ecf_versao_sb varchar(255) not null default '',
  ecf_data_sb date null,
  ecf_hora_sb varchar(8) not null default '',
  ecf_letra_leitura_mf varchar(10) not null default '',
  ecf_codigo_ecf_nacional varchar(20) not null default '',
  ecf_numero_sequencial_ecf int null,
  ecf_ativa char(1) not null default '0',
  ecf_autenticacao_soft varchar(255) not null default '',
  ecf_seq_import_file varchar(255) not null default '0',
  ecf_soma_diario varchar(255) not null default '0',
  ecf_coo_ultimo_cupom_fiscal int null,
  ecf_cro_atual int null,
  ecf_dia_aberto char(1) not null default '0',
  ecf_idx_driver int not null default 0,
  ecf_terminal_liberado varchar(255) not null default '',
  ecf_porta_com int not null default 0,
  ecf_fg int not null default 0,
  ecf_num_credenciado varchar(255) not null default '',
  ecf_md5_record varchar(32) null,
  primary key (ecf_serie_ecf)
) engine=InnoDB default charset=latin1;

-- Chart of cash accounts: where the entries of each group and account are posted.
create table scccad (
  cad_grupo int not null,
  cad_conta int not null,
  cad_descricao varchar(60) not null default '',
  cad_lanc_cx_diario char(1) not null default '0',
  cad_lanc_cx_geral char(1) not null default '0',
  cad_lanc_cx_financ char(1) not null default '0',
  primary key (cad_grupo, cad_conta)
) engine=InnoDB default charset=latin1;

-- The current box of each terminal; usr_situacao "1" while it is being closed.
create table sccusr (
  usr_terminal varchar(40) not null,
  usr_caixa int not null default 0,
  usr_data date null,
  usr_situacao char(1) not null default '0',
  primary key (usr_terminal)
) engine=InnoDB default charset=latin1;

-- Box headers: one row per terminal, business date and box number; open while the closing date is
-- null.
create table scclct1 (
  lct_terminal varchar(40) not null,
  lct_data date not null,
  lct_caixa int not null,
  lct_dt_abertura date null,
  lct_hora_i varchar(8) not null default '',
  lct_vlr_abertura decimal(15,2) not null default 0,
  lct_usuario varchar(40) not null default '',
  lct_fg_abriu int not null default 0,
  lct_dt_fechamento date null,
  lct_hora_f varchar(8) null,
  lct_hora_reabertura varchar(8) null,
  lct_soma_pre decimal(15,2) not null default 0,
  lct_soma_tele decimal(15,2) not null default 0,
  lct_auditado char(1) not null default '0',
  lct_obs varchar(255) not null default '',
  primary key (lct_terminal, lct_data, lct_caixa)
) engine=InnoDB default charset=latin1;

-- Cash entries of a box; every table below shares the entry's key.
create table scclct2 (
  lct_terminal varchar(40) not null,
  lct_caixa int not null,
  lct_data date not null,
  lct_seq char(16) not null,
  lct_td int not null default 0,
  lct_cod_vend int not null default 0,
  lct_grupo int not null default 0,
  lct_conta int not null default 0,
  lct_dt_lcto date null,
  lct_pedido varchar(40) not null default '',
  lct_empresa int not null default 0,
  lct_cod_cliente bigint not null default 0,
  lct_complem varchar(255) not null default '',
  lct_mod_pgto int not null default 0,
  lct_vlr_lctos decimal(15,2) not null default 0,
  lct_usuario varchar(40) not null default '',
  lct_sinal tinyint not null default 0,
  lct_fg_recebeu int not null default 0,
  lct_fg_mov int not null default 0,
  primary key (lct_terminal, lct_caixa, lct_data, lct_seq)
) engine=InnoDB default charset=latin1;

-- Hour and origin of an entry.
create table scclct5 (
  lct_terminal varchar(40) not null,
  lct_caixa int not null,
  lct_data date not null,
  lct_seq char(16) not null,
  lct_hora_lcto varchar(8) not null default '',
  lct_origem_lcto int not null default 0,
  primary key (lct_terminal, lct_caixa, lct_data, lct_seq)
) engine=InnoDB default charset=latin1;

-- The split of an entry over cash maps ("DINHEIRO", ...).
create table scclct7 (
  lct_terminal varchar(40) not null,
  lct_caixa int not null,
  lct_data date not null,
  lct_seq char(16) not null,
  lct_mapa_caixa varchar(40) not null,
  lct_vlr_lctos decimal(15,2) not null default 0,
  primary key (lct_terminal, lct_caixa, lct_data, lct_seq, lct_mapa_caixa)
) engine=InnoDB default charset=latin1;

-- Payment modality and electronic-payment identifier of an entry.
create table scclct12 (
  lct_terminal varchar(40) not null,
  lct_caixa int not null,
  lct_data date not null,
  lct_seq char(16) not null,
  lct_modalidade_pgto tinyint not null default 0,
  lct_id_tef int not null default 0,
  primary key (lct_terminal, lct_caixa, lct_data, lct_seq)
) engine=InnoDB default charset=latin1;

-- The employee who authorised an entry.
create table scclct13 (
  lct_terminal varchar(40) not null,
  lct_caixa int not null,
  lct_data date not null,
  lct_seq char(16) not null,
  lct_colaborador_autorizou int not null default 0,
  lct_data_autorizou date null,
  lct_hora_lcto time null,
  primary key (lct_terminal, lct_caixa, lct_data, lct_seq)
) engine=InnoDB default charset=latin1;
