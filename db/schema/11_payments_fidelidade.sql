-- Points programme: what each product is worth in a branch's programme.
create table estfdl (
  fdl_fg int not null,
  fdl_codigo int not null,
  fdl_pontos int not null default 0,
  primary key (fdl_fg, fdl_codigo)
) engine=InnoDB default charset=latin1;

-- Loyalty card log: one row per sale (operation 0) or reversal (1) sent to the programme.
create table vdafdl (
  fdl_id_venda varchar(60) not null,
  fdl_operacao tinyint not null default 0,
  fdl_cartao varchar(60) not null default '',
  fdl_vlr_credito decimal(15,4) not null default 0,
  fdl_vlr_resgate decimal(15,4) not null default 0,
  fdl_keyvda_fg int not null,
  fdl_keyvda_nota bigint not null,
  fdl_keyvda_tipo int not null,
  fdl_keyvda_serie varchar(10) not null default '--',
  fdl_data date null,
  fdl_hora varchar(8) not null default '',
  fdl_status_sistema tinyint not null default 0,
  fdl_status_marka tinyint not null default 0,
  fdl_terminal varchar(60) not null default '',
  primary key (fdl_id_venda, fdl_operacao, fdl_keyvda_fg, fdl_keyvda_nota, fdl_keyvda_tipo, fdl_keyvda_serie),
  key vdafdl_venda (fdl_keyvda_fg, fdl_keyvda_nota, fdl_keyvda_tipo, fdl_keyvda_serie, fdl_operacao)
) engine=InnoDB default charset=latin1;

-- The points of each item of a logged sale.
create table vdafdl1 (
  fdl_id_venda varchar(60) not null,
  fdl_operacao tinyint not null default 0,
  fdl_fg int not null,
  fdl_tipo int not null,
  fdl_nota bigint not null,
  fdl_serie varchar(10) not null default '--',
  fdl_seq_item int not null,
  fdl_vlr_credito decimal(15,4) not null default 0,
  fdl_vlr_resgate decimal(15,4) not null default 0,
  primary key (fdl_id_venda, fdl_operacao, fdl_fg, fdl_nota, fdl_tipo, fdl_serie, fdl_seq_item)
) engine=InnoDB default charset=latin1;

-- The FullPoints programme's queue: notes to send, status 1 while queued; the sender fills the send id.
create table fullpoints_enviar (
  fp_fg int not null,
  fp_nota int not null,
  fp_tipo int not null,
  fp_serie varchar(5) not null,
  fp_tipo_envio int not null default 0,
  fp_status int not null default 0,
  fp_idpc_envio varchar(60) not null default '',
  primary key (fp_fg, fp_nota, fp_tipo, fp_serie)
) engine=InnoDB default charset=latin1;
